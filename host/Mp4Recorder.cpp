/*
 * Turns retrace images and PCM sound into encoded packets in one MP4 file. A picture is widened,
 * its scanlines are repeated, and it is converted to YUV and encoded at once; sound is resampled
 * to planar float and waits in `pending` until a whole encoder frame is there. Both paths meet in
 * Encode, which drains the codec and hands its packets to the muxer. Open writes the header before
 * any packet, and Finish must drain the resampler and both encoders before the trailer. Timestamps
 * are mere counts of frames and samples, so no wall clock is involved.
 */
#include "host/Mp4Recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace orv {

struct Mp4Recorder::Impl {
    // `wide` further down holds the picture after horizontal scaling (width x sourceHeight),
    // `tall` the same picture after the scanlines are repeated (width x height), both as packed
    // RGB.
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
    SwsContext* widen = nullptr; // horizontal scaling only: scanlines stay scanlines
    SwsContext* toYuv = nullptr;
    std::vector<uint8_t> wide, tall;
    // Number of the next picture, counted in units of the video time base, which is one frame
    // long.
    int64_t videoPts = 0;
    SwrContext* resampler = nullptr;
    // The input rate the present resampler was built for; UseRate compares against it.
    uint32_t resamplerRate = 0;
    std::vector<float> pending[2]; // resampled, not yet encoded
    // Samples per channel already handed to the encoder, which is also the timestamp of the next
    // audio frame.
    int64_t audioPts = 0;
    bool finished = false;

    ~Impl() {
        if (!finished && format) Finish();
        sws_freeContext(widen);
        sws_freeContext(toYuv);
        swr_free(&resampler);
        av_frame_free(&videoFrame);
        av_frame_free(&audioFrame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            // Freeing the format context does not close the file behind `pb`, so that comes first,
            // except for formats that open no file of their own.
            if (!(format->oformat->flags & AVFMT_NOFILE)) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends one frame and writes out every packet the codec has ready. One frame may yield no
    // packet or several, because encoders hold frames back. A null frame starts draining: the
    // codec then gives up all it still holds and ends with AVERROR_EOF.
    bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        for (;;) {
            int status = avcodec_receive_packet(codec, packet);
            // EAGAIN means that the codec wants more input and EOF that it is drained; both are
            // the normal way out.
            if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
            if (status < 0) return false;
            // The muxer may choose another time base for the stream when the header is written, so
            // codec timestamps have to be converted.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }

    // Encodes whole frames from the front of `pending`; a remainder waits for the next call unless
    // `flushAll` is set. With a frame size of 1024 and 2500 samples waiting, two frames go out and
    // 452 samples stay; with `flushAll` a third frame carries those 452 and 572 zeros.
    bool EncodePendingAudio(bool flushAll) {
        const size_t frameSize = static_cast<size_t>(audio->frame_size);
        while (pending[0].size() >= frameSize || (flushAll && !pending[0].empty())) {
            size_t n = std::min(frameSize, pending[0].size());
            // The encoder may still hold a reference to the buffers of the previous frame; this
            // gives the frame fresh ones in that case.
            if (av_frame_make_writable(audioFrame) < 0) return false;
            audioFrame->nb_samples = static_cast<int>(frameSize);
            for (int ch = 0; ch < 2; ++ch) {
                auto* out = reinterpret_cast<float*>(audioFrame->data[ch]);
                std::copy_n(pending[ch].begin(), n, out);
                std::fill(out + n, out + frameSize, 0.0f);
                // Both channels lose the same number of samples, so they stay equally long and the
                // loop needs to test channel 0 alone.
                pending[ch].erase(pending[ch].begin(), pending[ch].begin() + static_cast<long>(n));
            }
            audioFrame->pts = audioPts;
            audioPts += static_cast<int64_t>(frameSize);
            if (!Encode(audio, audioStream, audioFrame)) return false;
        }
        return true;
    }

    // Moves everything the resampler still holds into `pending`.
    bool Resample(const int16_t* input, uint32_t frames) {
        // An upper bound on the output, counting samples held inside the resampler; the number
        // really written is `got`.
        int room = swr_get_out_samples(resampler, static_cast<int>(frames));
        if (room < 0) return false;
        std::vector<float> left(static_cast<size_t>(room) + 16), right(left.size());
        uint8_t* out[2] = {reinterpret_cast<uint8_t*>(left.data()),
                           reinterpret_cast<uint8_t*>(right.data())};
        const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(input)};
        // Null input tells the resampler to flush its delayed samples rather than wait for more.
        int got = swr_convert(resampler, out, static_cast<int>(left.size()), input ? in : nullptr,
                              static_cast<int>(frames));
        if (got < 0) return false;
        pending[0].insert(pending[0].end(), left.begin(), left.begin() + got);
        pending[1].insert(pending[1].end(), right.begin(), right.begin() + got);
        return true;
    }

    // Makes the resampler fit the input rate, which may change during a run. The old one is
    // flushed into `pending` before it is freed; otherwise the last samples at the old rate would
    // be lost and later sound would move forward.
    bool UseRate(uint32_t rate) {
        if (resampler && rate == resamplerRate) return true;
        if (resampler && !Resample(nullptr, 0)) return false;
        swr_free(&resampler);
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP,
                                static_cast<int>(settings.audioRate), &stereo, AV_SAMPLE_FMT_S16,
                                static_cast<int>(rate), 0, nullptr) < 0 ||
            swr_init(resampler) < 0)
            return false;
        resamplerRate = rate;
        return true;
    }

    bool Finish() {
        // Set before the work starts, so that neither the destructor nor a second call flushes the
        // encoders again, even after a failure.
        finished = true;
        bool ok = true;
        if (resampler) ok = Resample(nullptr, 0) && ok;
        // A silent or short sound track is padded to the length of the picture.
        int64_t videoSamples = av_rescale_q(videoPts, video->time_base,
                                            AVRational{1, static_cast<int>(settings.audioRate)});
        // Sound already encoded plus sound still waiting, in samples. 70 pictures at the default
        // rate last 47941 samples at 48000 Hz; if only 40000 are there, 7941 zeros are added to
        // each channel. Sound longer than the picture is not cut.
        int64_t have = audioPts + static_cast<int64_t>(pending[0].size());
        if (have < videoSamples) {
            pending[0].resize(pending[0].size() + static_cast<size_t>(videoSamples - have), 0.0f);
            pending[1].resize(pending[0].size(), 0.0f);
        }
        // Each step runs even when an earlier one failed, hence the call stands before `&& ok`.
        ok = EncodePendingAudio(true) && ok;
        ok = Encode(audio, audioStream, nullptr) && ok;
        ok = Encode(video, videoStream, nullptr) && ok;
        // The trailer holds the index of all packets, so both encoders must be empty by now.
        ok = av_write_trailer(format) == 0 && ok;
        return ok;
    }
};

namespace {

// Returns an opened encoder, or nullptr when there is none or it refuses the settings:
// avcodec_free_context also sets `c` to null.
AVCodecContext* OpenVideo(const Mp4Settings& s, uint32_t width, uint32_t height,
                          bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = static_cast<int>(width);
    c->height = static_cast<int>(height);
    // The inverse of the frame rate, so a timestamp is simply a picture number.
    c->time_base =
        AVRational{static_cast<int>(s.rateDenominator), static_cast<int>(s.rateNumerator)};
    c->framerate =
        AVRational{static_cast<int>(s.rateNumerator), static_cast<int>(s.rateDenominator)};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = 140; // a key frame every two seconds keeps seeking quick
    // Formats that ask for this want the codec's parameter sets once in the file header and not in
    // the packets.
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Alternating red, green and blue scanlines are fine detail: a low CRF keeps them apart.
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set(c->priv_data, "crf", "20", 0);
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

// As OpenVideo, for sound: planar float in, and a time base of one sample, so timestamps count
// samples.
AVCodecContext* OpenAudio(const Mp4Settings& s, bool globalHeader) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = static_cast<int>(s.audioRate);
    c->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    c->bit_rate = 192000;
    c->time_base = AVRational{1, static_cast<int>(s.audioRate)};
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
    return c;
}

} // namespace

// Builds the whole chain in the order the libraries need: container, opened encoders, streams that
// copy the encoders' parameters, file, header, then frames and scalers. On an early return `impl`
// goes out of scope and frees what was made.
std::unique_ptr<Mp4Recorder> Mp4Recorder::Open(const Mp4Settings& settings, std::string& error) {
    av_log_set_level(AV_LOG_ERROR); // the encoders' statistics are not for the user's terminal
    auto impl = std::make_unique<Impl>();
    Impl& r = *impl;
    r.settings = settings;
    r.height = settings.sourceHeight * settings.verticalFactor;
    // The 4:3 width rounded up to an even number, since 4:2:0 colour halves both directions. A
    // height of 400 gives 533 and then 534; 800 gives 1066, which stays.
    r.width = (r.height * 4 / 3 + 1) & ~1u;

    if (avformat_alloc_output_context2(&r.format, nullptr, "mp4", settings.path.c_str()) < 0) {
        error = "cannot make an MP4 file";
        return nullptr;
    }
    bool globalHeader = r.format->oformat->flags & AVFMT_GLOBALHEADER;
    r.video = OpenVideo(settings, r.width, r.height, globalHeader);
    r.audio = OpenAudio(settings, globalHeader);
    if (!r.video || !r.audio) {
        error = "no H.264 or AAC encoder in this FFmpeg";
        return nullptr;
    }
    r.videoStream = avformat_new_stream(r.format, nullptr);
    r.audioStream = avformat_new_stream(r.format, nullptr);
    // Must follow the opening of the encoder, which is what fills in the global header data copied
    // here.
    avcodec_parameters_from_context(r.videoStream->codecpar, r.video);
    avcodec_parameters_from_context(r.audioStream->codecpar, r.audio);
    // Only a wish: avformat_write_header may replace it, which is why Encode rescales.
    r.videoStream->time_base = r.video->time_base;
    r.videoStream->avg_frame_rate = r.video->framerate;
    r.audioStream->time_base = r.audio->time_base;
    if (avio_open(&r.format->pb, settings.path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + settings.path;
        return nullptr;
    }
    AVDictionary* options = nullptr;
    // When the file is completed, the index is moved to its front, so that playback can start
    // before the whole file is read.
    av_dict_set(&options, "movflags", "+faststart", 0);
    int header = avformat_write_header(r.format, &options);
    // The header call leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    if (header < 0) {
        error = "cannot write the MP4 header to " + settings.path;
        return nullptr;
    }

    r.packet = av_packet_alloc();
    r.videoFrame = av_frame_alloc();
    r.videoFrame->format = AV_PIX_FMT_YUV420P;
    r.videoFrame->width = static_cast<int>(r.width);
    r.videoFrame->height = static_cast<int>(r.height);
    r.audioFrame = av_frame_alloc();
    r.audioFrame->format = AV_SAMPLE_FMT_FLTP;
    r.audioFrame->sample_rate = static_cast<int>(settings.audioRate);
    r.audioFrame->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    // Fixed by the encoder when it was opened; EncodePendingAudio fills exactly this many samples
    // per frame.
    r.audioFrame->nb_samples = r.audio->frame_size;
    if (av_frame_get_buffer(r.videoFrame, 0) < 0 || av_frame_get_buffer(r.audioFrame, 0) < 0) {
        error = "out of memory";
        return nullptr;
    }
    int sw = static_cast<int>(settings.sourceWidth), sh = static_cast<int>(settings.sourceHeight);
    int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
    r.widen = sws_getContext(sw, sh, AV_PIX_FMT_RGB24, w, sh, AV_PIX_FMT_RGB24, SWS_BICUBIC,
                             nullptr, nullptr, nullptr);
    // Same size in and out: this step changes only the pixel format. With an even vertical factor
    // the two rows that share a chroma row are copies of one scanline, so neighbouring scanlines
    // do not mix their colours.
    r.toYuv = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P,
                             SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    r.wide.resize(static_cast<size_t>(w) * static_cast<size_t>(sh) * 3);
    r.tall.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    return std::unique_ptr<Mp4Recorder>(new Mp4Recorder(std::move(impl)));
}

Mp4Recorder::Mp4Recorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Mp4Recorder::~Mp4Recorder() = default;

uint32_t Mp4Recorder::Width() const {
    return impl_->width;
}
uint32_t Mp4Recorder::Height() const {
    return impl_->height;
}

// Takes one picture through widen, repeat, convert and encode. `rgb` must hold sourceWidth *
// sourceHeight * 3 bytes without padding between rows.
bool Mp4Recorder::AddFrame(const uint8_t* rgb) {
    Impl& r = *impl_;
    const int sourceStride = static_cast<int>(r.settings.sourceWidth * 3);
    const int wideStride = static_cast<int>(r.width * 3);
    uint8_t* wide[1] = {r.wide.data()};
    sws_scale(r.widen, &rgb, &sourceStride, 0, static_cast<int>(r.settings.sourceHeight), wide,
              &wideStride);
    // With a factor of 2, output rows 0 and 1 both copy scanline 0, and rows 798 and 799 copy
    // scanline 399.
    for (uint32_t y = 0; y < r.height; ++y)
        std::memcpy(&r.tall[static_cast<size_t>(y) * r.width * 3],
                    &r.wide[static_cast<size_t>(y / r.settings.verticalFactor) * r.width * 3],
                    r.width * 3);
    // The encoder can keep earlier pictures for reference, so their buffers must not be
    // overwritten.
    if (av_frame_make_writable(r.videoFrame) < 0) return false;
    const uint8_t* tall[1] = {r.tall.data()};
    sws_scale(r.toYuv, tall, &wideStride, 0, static_cast<int>(r.height), r.videoFrame->data,
              r.videoFrame->linesize);
    r.videoFrame->pts = r.videoPts++;
    return r.Encode(r.video, r.videoStream, r.videoFrame);
}

// Stops at the first step that fails. Samples short of a full encoder frame stay in `pending` for
// the next call or for Finish.
bool Mp4Recorder::AddAudio(const int16_t* interleaved, uint32_t frames, uint32_t rate) {
    Impl& r = *impl_;
    if (frames == 0) return true;
    return r.UseRate(rate) && r.Resample(interleaved, frames) && r.EncodePendingAudio(false);
}

bool Mp4Recorder::Finish() {
    // Once finished, further calls do nothing and return true; the first call's result tells
    // whether the file was completed.
    return impl_->finished || impl_->Finish();
}

} // namespace orv
