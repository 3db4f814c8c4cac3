// The recorder module: the one part of orv that links FFmpeg.
#include "host/record/Mp4Recorder.h"
#include "host/audio/Resampler.h"
#include "host/record/YuvPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace orv {

namespace {

// The output file as FFmpeg's I/O: written through a descriptor of our own, so that the file
// written is the one the program made, and a failure keeps its reason.
struct DescriptorOutput {
    int descriptor = -1;
    int failure = 0; // errno of the first failed write or seek

    static int Write(void* opaque, uint8_t* data, int size) {
        auto& out = *static_cast<DescriptorOutput*>(opaque);
        for (int done = 0; done < size;) {
            const ssize_t wrote =
                ::write(out.descriptor, data + done, static_cast<size_t>(size - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) {
                if (!out.failure) out.failure = wrote < 0 ? errno : EIO;
                return AVERROR(out.failure);
            }
            done += static_cast<int>(wrote);
        }
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto& out = *static_cast<DescriptorOutput*>(opaque);
        if (whence & AVSEEK_SIZE) {
            const off_t here = ::lseek(out.descriptor, 0, SEEK_CUR);
            const off_t end = ::lseek(out.descriptor, 0, SEEK_END);
            if (here < 0 || end < 0 || ::lseek(out.descriptor, here, SEEK_SET) < 0)
                return AVERROR(errno);
            return end;
        }
        const off_t at = ::lseek(out.descriptor, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }
};

std::string AvReason(int status) {
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, reason, sizeof reason);
    return reason;
}

struct Encoder {
    Mp4Settings settings;
    uint32_t width = 0, height = 0;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* videoFrame = nullptr;
    AVFrame* audioFrame = nullptr;
    int64_t videoPts = 0;
    // The same resampler as the WAV file and the audio device: what is recorded is what is heard.
    Resampler resampler{48000};
    std::vector<int16_t> resampled;
    std::vector<float> pending[2]; // resampled, not yet encoded
    // A fragmented file has no edit list to hide the AAC encoder's priming samples: they play at
    // the start of the sound track, in the place of as many of the show's first samples, which
    // are left out, so that every sound is heard with its picture. Both tracks' timestamps then
    // start at 0, as the fragmented muxer needs: a track that starts later or earlier has its
    // first sample stretched.
    int64_t audioPts = 0;
    size_t samplesToSkip = 0;
    bool headerWritten = false;
    bool finished = false;
    DescriptorOutput output;
    bool ownIo = false; // format->pb is ours, over `output`

    ~Encoder() {
        // Only a file whose header was written can be finished; one that failed to open is not.
        if (!finished && headerWritten) Finish();
        av_frame_free(&videoFrame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (ownIo) {
                avio_flush(format->pb);
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            } else if (!(format->oformat->flags & AVFMT_NOFILE)) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
        if (output.descriptor >= 0) ::close(output.descriptor);
    }

    // Why writing the file failed, as far as is known.
    std::string Failure() const {
        if (output.failure) return std::strerror(output.failure);
        if (format && format->pb && format->pb->error < 0) return AvReason(format->pb->error);
        return "the encoder failed";
    }

    // Opens the file FFmpeg writes: the given descriptor, or else the path.
    int OpenOutput() {
        if (settings.descriptor < 0)
            return avio_open(&format->pb, settings.path.c_str(), AVIO_FLAG_WRITE);
        output.descriptor = ::dup(settings.descriptor);
        if (output.descriptor < 0) return AVERROR(errno);
        constexpr int BufferBytes = 64 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(BufferBytes));
        if (buffer)
            format->pb = avio_alloc_context(buffer, BufferBytes, 1, &output, nullptr,
                                            DescriptorOutput::Write, DescriptorOutput::Seek);
        if (!format->pb) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        ownIo = true;
        return 0;
    }

    bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        for (;;) {
            int status = avcodec_receive_packet(codec, packet);
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }

    bool EncodePendingAudio(bool flushAll) {
        const size_t frameSize = static_cast<size_t>(audio->frame_size);
        while (pending[0].size() >= frameSize || (flushAll && !pending[0].empty())) {
            size_t n = std::min(frameSize, pending[0].size());
            if (av_frame_make_writable(audioFrame) < 0) return false;
            audioFrame->nb_samples = static_cast<int>(frameSize);
            for (int ch = 0; ch < 2; ++ch) {
                auto* out = reinterpret_cast<float*>(audioFrame->data[ch]);
                std::copy_n(pending[ch].begin(), n, out);
                std::fill(out + n, out + frameSize, 0.0f);
                pending[ch].erase(pending[ch].begin(), pending[ch].begin() + static_cast<long>(n));
            }
            audioFrame->pts = audioPts;
            audioPts += static_cast<int64_t>(frameSize);
            if (!Encode(audio, audioStream, audioFrame)) return false;
        }
        return true;
    }

    void Resample(const int16_t* input, uint32_t frames, uint32_t rate) {
        resampled.clear();
        resampler.Convert(input, frames, rate, resampled);
        for (size_t i = 0; i < resampled.size(); i += 2) {
            pending[0].push_back(resampled[i] / 32768.0f);
            pending[1].push_back(resampled[i + 1] / 32768.0f);
        }
        const size_t skip = std::min(samplesToSkip, pending[0].size());
        for (auto& channel : pending)
            channel.erase(channel.begin(), channel.begin() + static_cast<long>(skip));
        samplesToSkip -= skip;
    }

    bool AddPicture(const uint8_t* rgb) {
        if (av_frame_make_writable(videoFrame) < 0) return false;
        const AVFrame& f = *videoFrame;
        RgbToYuv420(
            rgb, settings.sourceWidth, settings.sourceHeight, settings.verticalFactor,
            {{f.data[0], f.data[1], f.data[2]}, {f.linesize[0], f.linesize[1], f.linesize[2]}});
        videoFrame->pts = videoPts++;
        return Encode(video, videoStream, videoFrame);
    }

    bool AddSound(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
        if (frames == 0) return true;
        Resample(interleaved, frames, rate);
        return EncodePendingAudio(false);
    }

    bool Finish() {
        finished = true;
        bool ok = true;
        // A silent or short sound track is padded to the length of the picture.
        int64_t videoSamples = av_rescale_q(videoPts, video->time_base,
                                            AVRational{1, static_cast<int>(settings.audioRate)});
        int64_t have = audioPts + static_cast<int64_t>(pending[0].size());
        if (have < videoSamples) {
            pending[0].resize(pending[0].size() + static_cast<size_t>(videoSamples - have), 0.0f);
            pending[1].resize(pending[0].size(), 0.0f);
        }
        ok = EncodePendingAudio(true) && ok;
        ok = Encode(audio, audioStream, nullptr) && ok;
        ok = Encode(video, videoStream, nullptr) && ok;
        // The fragmented muxer reports the size of its closing index as a positive number.
        ok = av_write_trailer(format) >= 0 && ok;
        avio_flush(format->pb);
        return format->pb->error >= 0 && ok;
    }
};

// An encoder that cannot be opened says why: none in this FFmpeg, or no memory for it.
AVCodecContext* OpenVideo(const Mp4Settings& s, uint32_t width, uint32_t height, bool globalHeader,
                          std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        error = "no H.264 encoder in this FFmpeg";
        return nullptr;
    }
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) {
        error = "out of memory for the H.264 encoder";
        return nullptr;
    }
    c->width = static_cast<int>(width);
    c->height = static_cast<int>(height);
    c->time_base =
        AVRational{static_cast<int>(s.rateDenominator), static_cast<int>(s.rateNumerator)};
    c->framerate =
        AVRational{static_cast<int>(s.rateNumerator), static_cast<int>(s.rateDenominator)};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    SampleAspectFor43(width, height, c->sample_aspect_ratio.num, c->sample_aspect_ratio.den);
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    c->color_range = AVCOL_RANGE_MPEG;
    c->thread_count = 0; // as many as the machine has: recording is faster than real time
    c->gop_size = 140;   // a key frame every two seconds keeps seeking quick
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Alternating red, green and blue scanlines are fine detail: a low CRF keeps them apart.
    // The fastest preset, which at this CRF also keeps every picture closer to the show than the
    // slower ones do (no deblocking to smear the pixels' edges, more bits): it takes half the
    // encoding time for a file about two and a half times as large.
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "crf", "17", 0);
    if (const int opened = avcodec_open2(c, codec, nullptr); opened < 0) {
        error = "cannot open the H.264 encoder: " + AvReason(opened);
        avcodec_free_context(&c);
    }
    return c;
}

AVCodecContext* OpenAudio(const Mp4Settings& s, bool globalHeader, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) {
        error = "no AAC encoder in this FFmpeg";
        return nullptr;
    }
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) {
        error = "out of memory for the AAC encoder";
        return nullptr;
    }
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = static_cast<int>(s.audioRate);
    c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    c->bit_rate = 192000;
    c->time_base = AVRational{1, static_cast<int>(s.audioRate)};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(c, codec, nullptr); opened < 0) {
        error = "cannot open the AAC encoder: " + AvReason(opened);
        avcodec_free_context(&c);
    }
    return c;
}

std::unique_ptr<Encoder> OpenEncoder(const Mp4Settings& settings, std::string& error) {
    av_log_set_level(AV_LOG_ERROR); // the encoders' statistics are not for the user's terminal
    auto impl = std::make_unique<Encoder>();
    Encoder& r = *impl;
    r.settings = settings;
    r.resampler = Resampler(settings.audioRate);
    if (settings.verticalFactor == 0 || settings.verticalFactor > MaxVerticalFactor) {
        error = "a recording is at most " +
                std::to_string(settings.sourceHeight * MaxVerticalFactor) +
                " lines high (--scale " + std::to_string(MaxVerticalFactor) + ")";
        return nullptr;
    }
    r.height = settings.sourceHeight * settings.verticalFactor;
    r.width = settings.sourceWidth * settings.verticalFactor;

    if (avformat_alloc_output_context2(&r.format, nullptr, "mp4", settings.path.c_str()) < 0) {
        error = "cannot make an MP4 file";
        return nullptr;
    }
    bool globalHeader = r.format->oformat->flags & AVFMT_GLOBALHEADER;
    r.video = OpenVideo(settings, r.width, r.height, globalHeader, error);
    if (r.video) r.audio = OpenAudio(settings, globalHeader, error);
    if (!r.video || !r.audio) return nullptr;
    r.videoStream = avformat_new_stream(r.format, nullptr);
    r.audioStream = avformat_new_stream(r.format, nullptr);
    if (!r.videoStream || !r.audioStream ||
        avcodec_parameters_from_context(r.videoStream->codecpar, r.video) < 0 ||
        avcodec_parameters_from_context(r.audioStream->codecpar, r.audio) < 0) {
        error = "out of memory for the MP4 streams";
        return nullptr;
    }
    r.videoStream->time_base = r.video->time_base;
    r.videoStream->avg_frame_rate = r.video->framerate;
    r.videoStream->sample_aspect_ratio = r.video->sample_aspect_ratio;
    r.audioStream->time_base = r.audio->time_base;
    if (const int opened = r.OpenOutput(); opened < 0) {
        error = "cannot write " + settings.path + ": " + AvReason(opened);
        return nullptr;
    }
    // An empty index up front and a fragment from every key frame on: wherever the file is cut
    // off (a killed run, a full disk), what came before its last complete fragment plays.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
    int header = avformat_write_header(r.format, &options);
    av_dict_free(&options);
    if (header >= 0) avio_flush(r.format->pb);
    if (header < 0 || r.format->pb->error < 0) {
        error =
            "cannot write " + settings.path + ": " + (header < 0 ? AvReason(header) : r.Failure());
        return nullptr;
    }

    r.packet = av_packet_alloc();
    r.videoFrame = av_frame_alloc();
    r.audioFrame = av_frame_alloc();
    if (!r.packet || !r.videoFrame || !r.audioFrame) {
        error = "out of memory for the recording";
        return nullptr;
    }
    r.videoFrame->format = AV_PIX_FMT_YUV420P;
    r.videoFrame->width = static_cast<int>(r.width);
    r.videoFrame->height = static_cast<int>(r.height);
    r.audioFrame->format = AV_SAMPLE_FMT_FLTP;
    r.audioFrame->sample_rate = static_cast<int>(settings.audioRate);
    r.audioFrame->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    r.audioFrame->nb_samples = r.audio->frame_size;
    r.audioPts = r.audio->initial_padding;
    r.samplesToSkip = static_cast<size_t>(r.audio->initial_padding);
    if (av_frame_get_buffer(r.videoFrame, 0) < 0 || av_frame_get_buffer(r.audioFrame, 0) < 0) {
        error = "out of memory for the recording";
        return nullptr;
    }
    r.headerWritten = true;
    return impl;
}

// What the show hands the encoder: a picture, or sound at a rate.
struct Job {
    std::vector<uint8_t> picture;
    std::vector<int16_t> sound;
    uint32_t frames = 0, rate = 0;
};

// The encoder works on a thread of its own, behind a short queue, so that the show computes the
// next pictures while the last ones are converted, encoded and written: on two processors that
// nearly halves a recording's time. The queue holds a few pictures, a few megabytes at most; a
// show that runs ahead waits for room. The encoder sees the same calls in the same order as it
// would on the show's thread, so the file is the same byte for byte; the thread blocks every
// signal, which the program's own thread keeps handling as before.
class EncoderThread {
  public:
    EncoderThread(Encoder& encoder, uint32_t capacity) : encoder_(encoder), capacity_(capacity) {
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        thread_ = std::thread([this] { Run(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    ~EncoderThread() { Stop(); }

    // An empty job to fill, its buffers reused from one already encoded.
    Job Take() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        Job job = std::move(spare_.back());
        spare_.pop_back();
        return job;
    }
    // Queues `job`, waiting for room; false once the encoder has failed, so that a failure shows
    // a few pictures after it happened rather than never.
    bool Put(Job job) {
        std::unique_lock lock(mutex_);
        if (stopping_) return false;
        const bool picture = !job.picture.empty();
        room_.wait(lock, [this, picture] { return !picture || pictures_ < capacity_; });
        if (picture) ++pictures_;
        jobs_.push_back(std::move(job));
        work_.notify_one();
        return ok_;
    }
    // Encodes everything queued and ends the thread; false when any of it failed.
    bool Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            work_.notify_one();
        }
        if (thread_.joinable()) thread_.join();
        return ok_;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            if (!job.picture.empty()) {
                --pictures_;
                room_.notify_one();
            }
            const bool ok = ok_;
            lock.unlock();
            // After a failure the rest is passed over: the file cannot be whole any more. Memory
            // that runs out here fails the recording, not the program.
            bool done = false;
            try {
                done = ok && (job.picture.empty()
                                  ? encoder_.AddSound(job.sound.data(), job.frames, job.rate)
                                  : encoder_.AddPicture(job.picture.data()));
            } catch (const std::bad_alloc&) {
                done = false;
            }
            lock.lock();
            ok_ = ok_ && done;
            spare_.push_back(std::move(job));
        }
    }

    Encoder& encoder_;
    const uint32_t capacity_;
    std::mutex mutex_;
    std::condition_variable work_, room_;
    std::deque<Job> jobs_;
    uint32_t pictures_ = 0; // of the jobs queued
    std::vector<Job> spare_;
    bool stopping_ = false;
    bool ok_ = true;
    std::thread thread_;
};

class FfmpegRecorder final : public Mp4Recorder {
  public:
    explicit FfmpegRecorder(std::unique_ptr<Encoder> encoder)
        : r_(std::move(encoder)),
          thread_(r_->settings.queuedPictures
                      ? std::make_unique<EncoderThread>(*r_, r_->settings.queuedPictures)
                      : nullptr) {}
    // The thread ends before the encoder it feeds finishes the file.
    ~FfmpegRecorder() override { thread_.reset(); }

    uint32_t Width() const override { return r_->width; }
    uint32_t Height() const override { return r_->height; }
    std::string Failure() const override { return r_->Failure(); }
    bool AddFrame(const uint8_t* rgb) override;
    bool AddAudio(const int16_t* interleaved, uint32_t frames, uint32_t rate) override;
    bool Finish() override;

  private:
    std::unique_ptr<Encoder> r_;
    std::unique_ptr<EncoderThread> thread_;
};

bool FfmpegRecorder::AddFrame(const uint8_t* rgb) {
    if (!thread_) return r_->AddPicture(rgb);
    Job job = thread_->Take();
    const Mp4Settings& s = r_->settings;
    job.picture.assign(rgb, rgb + std::size_t{s.sourceWidth} * s.sourceHeight * 3);
    return thread_->Put(std::move(job));
}

bool FfmpegRecorder::AddAudio(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    if (!thread_) return r_->AddSound(interleaved, frames, rate);
    if (frames == 0) return true;
    Job job = thread_->Take();
    job.picture.clear();
    job.sound.assign(interleaved, interleaved + std::size_t{frames} * 2);
    job.frames = frames;
    job.rate = rate;
    return thread_->Put(std::move(job));
}

bool FfmpegRecorder::Finish() {
    if (r_->finished) return true;
    const bool queued = !thread_ || thread_->Stop();
    return r_->Finish() && queued;
}

} // namespace

} // namespace orv

extern "C" __attribute__((visibility("default"))) orv::Mp4Recorder*
orv_open_mp4_recorder(const orv::Mp4Settings& settings, std::string& error) {
    static_assert(std::is_same_v<decltype(orv_open_mp4_recorder), orv::OpenRecorderFunction>);
    // Memory or threads that run out while the recorder is made: no recorder, one line.
    try {
        auto encoder = orv::OpenEncoder(settings, error);
        return encoder ? new orv::FfmpegRecorder(std::move(encoder)) : nullptr;
    } catch (const std::bad_alloc&) {
        error = "out of memory for the recording";
    } catch (const std::system_error& failure) {
        error = std::string("cannot start the encoder's thread: ") + failure.what();
    }
    return nullptr;
}
