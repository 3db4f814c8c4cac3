// A recording read back through FFmpeg: streams, size, rate and length as promised.
#include "host/record/Mp4Recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace orv {
namespace {

// The recorder is loaded at run time from a module, which the tests take from the build folder.
const std::string ModulePath = std::string(ORV_BINARY_DIR) + "/" + RecorderModuleName;

TEST(Mp4Recorder, WritesScaledVideoAndSoundOfEqualLength) {
    // The process number keeps test runs going on at the same time from writing to one file.
    auto path = std::filesystem::temp_directory_path() /
                ("orv-recorder-test-" + std::to_string(getpid()) + ".mp4");
    std::string error;
    auto recorder = Mp4Recorder::Open({.path = path.string()}, ModulePath, error);
    ASSERT_TRUE(recorder) << error;
    // The 320 x 400 input comes out doubled both ways, as no vertical factor is given.
    EXPECT_EQ(recorder->Width(), 640u);
    EXPECT_EQ(recorder->Height(), 800u);

    std::vector<uint8_t> image(320 * 400 * 3);
    for (int frame = 0; frame < 140; ++frame) {
        // i / 3 is the pixel number, so the three channels are equal and the picture is a grey
        // ramp that moves by one level a frame.
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 3 + frame);
        ASSERT_TRUE(recorder->AddFrame(image.data()));
    }
    // One second of a 440 Hz tone at the Sound Blaster's rate, then the rest of the two seconds
    // at another rate, as a card that changes its output rate would give.
    std::vector<int16_t> tone(2 * 22222);
    // i / 2 is a whole frame number, so left and right get the same value; the factor 2 after it
    // belongs to 2 pi.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(i / 2 * 2 * M_PI * 440 / 22222));
    ASSERT_TRUE(recorder->AddAudio(tone.data(), 22222, 22222));
    // 20000 frames at 44100 Hz last about 0.45 s, so the sound ends near 1.45 s while 140 pictures
    // run for about 2.0 s. The recorder has to fill the difference.
    ASSERT_TRUE(recorder->AddAudio(tone.data(), 20000, 44100));
    // Finish reports whether the file was completed, so it is checked before the recorder is let
    // go and the file opened for reading.
    ASSERT_TRUE(recorder->Finish());
    recorder.reset();

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    ASSERT_EQ(format->nb_streams, 2u);
    const AVStream* video = format->streams[0];
    const AVStream* audio = format->streams[1];
    EXPECT_EQ(video->codecpar->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(video->codecpar->width, 640);
    EXPECT_EQ(video->codecpar->height, 800);
    // Shown at 4:3, every VGA pixel 2 x 2 samples.
    EXPECT_EQ(av_cmp_q(video->codecpar->sample_aspect_ratio, AVRational{5, 3}), 0);
    EXPECT_NEAR(av_q2d(video->avg_frame_rate), 70.086, 0.001);
    EXPECT_EQ(audio->codecpar->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ(audio->codecpar->ch_layout.nb_channels, 2);
    // A stream's duration is counted in units of its own time base, so the two must be turned into
    // seconds before they can be compared.
    double videoSeconds = video->duration * av_q2d(video->time_base);
    double audioSeconds = audio->duration * av_q2d(audio->time_base);
    EXPECT_NEAR(videoSeconds, 140 / 70.086, 0.02);
    EXPECT_NEAR(audioSeconds, videoSeconds, 0.05) << "the short sound track is padded";
    avformat_close_input(&format);
    std::filesystem::remove(path);
}

TEST(Mp4Recorder, AModuleThatCannotBeLoadedIsReportedOnOneLine) {
    const auto path = std::filesystem::temp_directory_path() / "orv-recorder-test-none.mp4";
    // A file that is not a shared library, and one that is but holds no recorder.
    const auto bogus = std::filesystem::temp_directory_path() /
                       ("orv-recorder-test-" + std::to_string(getpid()) + ".so");
    // The stream is a temporary, so the text is written out and the file closed by the end of this
    // statement, before it is loaded.
    std::ofstream(bogus) << "not a library";
    for (const std::string& module :
         {std::string("/nonexistent/orv-recorder.so"), bogus.string(), std::string("libz.so.1")}) {
        std::string error;
        EXPECT_FALSE(Mp4Recorder::Open({.path = path.string()}, module, error)) << module;
        // The message must hold the file name after the last slash. For a name without a slash
        // rfind gives npos, and adding 1 wraps it to 0, so the whole name is looked for.
        EXPECT_NE(error.find(module.substr(module.rfind('/') + 1)), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // A failed load must happen before the output file is created, or leave none behind.
    EXPECT_FALSE(std::filesystem::exists(path));
    std::filesystem::remove(bogus);
}

// Video frames in the file that FFmpeg can read and decode, up to where it ends; -1 when it
// cannot be opened at all.
int DecodableFrames(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return -1;
    // Stays -1 when the file opens but its streams can't be made out, so 0 means a readable file
    // without pictures.
    int frames = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        const AVCodec* codec = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[0]->codecpar);
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        frames = 0;
        // One packet can yield no picture or several, so the decoder is emptied after each packet.
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) == 0) ++frames;
        };
        // The loop ends at the first failed read, which is the normal end of the file or the place
        // where it was cut.
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == 0 && avcodec_send_packet(decoder, packet) == 0) drain();
            av_packet_unref(packet);
        }
        // A null packet tells the decoder that no more input comes; only then does it hand out the
        // pictures it still holds back, and without it the count would fall short.
        avcodec_send_packet(decoder, nullptr);
        drain();
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&format);
    return frames;
}

TEST(Mp4Recorder, AFileCutOffAnywherePlaysUpToItsLastFragment) {
    auto path = std::filesystem::temp_directory_path() /
                ("orv-recorder-cut-" + std::to_string(getpid()) + ".mp4");
    std::string error;
    auto recorder =
        Mp4Recorder::Open({.path = path.string(), .verticalFactor = 1}, ModulePath, error);
    ASSERT_TRUE(recorder) << error;
    std::vector<uint8_t> image(320 * 400 * 3);
    const int frames = 6 * 70; // three fragments of two seconds
    for (int frame = 0; frame < frames; ++frame) {
        // Adding frame * 5 makes each picture differ from the one before.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 7 / 3 + frame * 5);
        ASSERT_TRUE(recorder->AddFrame(image.data()));
    }
    ASSERT_TRUE(recorder->Finish());
    recorder.reset();
    // The whole file must give every picture back first, or the count after the cut would prove
    // nothing.
    EXPECT_EQ(DecodableFrames(path.string()), frames);

    // Cut at two thirds, as a killed recorder leaves it: the first fragments still play.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) * 2 / 3);
    const int left = DecodableFrames(path.string());
    // One fragment of two seconds holds 140 pictures, and two thirds of the file must contain at
    // least that one.
    EXPECT_GE(left, 140) << "at least the first fragment";
    EXPECT_LT(left, frames);
    std::filesystem::remove(path);
}

// When, in seconds, the first bright picture and the first loud sound of a recording start.
std::pair<double, double> FirstFlashAndClick(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return {-1, -1};
    avformat_find_stream_info(format, nullptr);
    AVCodecContext* decoders[2] = {};
    // The decoders are placed by stream number, picture 0 and sound 1, so a packet's stream index
    // picks its decoder directly.
    for (unsigned i = 0; i < 2; ++i) {
        const AVCodec* codec = avcodec_find_decoder(format->streams[i]->codecpar->codec_id);
        decoders[i] = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoders[i], format->streams[i]->codecpar);
        avcodec_open2(decoders[i], codec, nullptr);
    }
    // -1 marks an event not yet found and is also what the caller gets if it never comes.
    double flash = -1, click = -1;
    int64_t samples = 0; // decoded so far: the sound plays from its first sample on, gaplessly
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (av_read_frame(format, packet) >= 0) {
        const int i = packet->stream_index;
        if (avcodec_send_packet(decoders[i], packet) == 0) {
            while (avcodec_receive_frame(decoders[i], frame) == 0) {
                // The first byte is the brightness of the top left pixel, which is enough because
                // the test's pictures are one flat colour.
                if (i == 0 && flash < 0 && frame->data[0][0] > 128)
                    flash = static_cast<double>(frame->pts) * av_q2d(format->streams[0]->time_base);
                // FFmpeg's AAC decoder gives each channel as its own plane of floats, full scale
                // being 1.0, and only the left one is searched. A tone of 20000 out of 32768 is
                // about 0.61, well over the 0.25 asked for.
                for (int k = 0; i == 1 && click < 0 && k < frame->nb_samples; ++k)
                    if (reinterpret_cast<const float*>(frame->data[0])[k] > 0.25f)
                        click = static_cast<double>(samples + k) / frame->sample_rate;
                // Added only after the frame was searched, so samples + k is the position counted
                // from the start of the sound.
                if (i == 1) samples += frame->nb_samples;
            }
        }
        av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    for (AVCodecContext*& decoder : decoders) avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return {flash, click};
}

TEST(Mp4Recorder, EverySoundIsHeardWithItsPicture) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("orv-recorder-sync-" + std::to_string(getpid()) + ".mp4");
    std::string error;
    auto recorder =
        Mp4Recorder::Open({.path = path.string(), .verticalFactor = 1}, ModulePath, error);
    ASSERT_TRUE(recorder) << error;
    // Black and silent, then from picture 35 on white with a loud tone at the card's rate.
    const uint32_t rate = 22222, flashAt = 35;
    std::vector<uint8_t> image(320 * 400 * 3);
    uint64_t written = 0;
    // For each picture the sound is added right after it, up to the moment the next picture
    // begins, as a running show would deliver it.
    for (uint32_t n = 0; n < 70; ++n) {
        std::fill(image.begin(), image.end(), n >= flashAt ? 255 : 0);
        ASSERT_TRUE(recorder->AddFrame(image.data()));
        // The sound up to the next picture, in whole samples of virtual time.
        const uint64_t until = (n + 1) * uint64_t{rate} * RetraceTiming::RateDenominator /
                               RetraceTiming::RateNumerator;
        std::vector<int16_t> sound(2 * (until - written));
        // written + k counts samples from the start, so the square wave of 40 samples a period
        // runs on without a jump from one picture to the next.
        for (size_t k = 0; k < sound.size() / 2; ++k)
            if (n >= flashAt)
                sound[2 * k] = sound[2 * k + 1] = (written + k) % 40 < 20 ? 20000 : -20000;
        ASSERT_TRUE(recorder->AddAudio(sound.data(), static_cast<uint32_t>(until - written), rate));
        // Rounding is done on the running total, so it doesn't add up. A picture takes about
        // 317.07 samples; after 70 pictures the total is 22194, where 70 x 317 would give 22190.
        written = until;
    }
    ASSERT_TRUE(recorder->Finish());
    recorder.reset();
    const auto [flash, click] = FirstFlashAndClick(path.string());
    // Picture 35 is due at 35 / 70.086, about 0.499 s.
    EXPECT_NEAR(flash, flashAt / 70.086, 0.001);
    // 3 ms is about 66 samples at the card's rate, far less than the 14 ms of one picture, so
    // sound shifted by a whole picture fails.
    EXPECT_NEAR(click, flash, 0.003) << "the tone starts with the white picture";
    std::filesystem::remove(path);
}

// The bytes of a short recording of moving pictures and a tone, encoded on the encoder's own
// thread behind a queue of `queued` pictures or, for 0, on the caller's.
std::string RecordedBytes(uint32_t queued) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("orv-recorder-queued-" + std::to_string(getpid()) + ".mp4");
    std::string error;
    auto recorder =
        Mp4Recorder::Open({.path = path.string(), .queuedPictures = queued}, ModulePath, error);
    // The ASSERT macros return without a value and can't be used in a function that returns a
    // string, so the check is followed by a plain return.
    EXPECT_TRUE(recorder) << error;
    if (!recorder) return {};
    std::vector<uint8_t> image(320 * 400 * 3);
    // About the number of frames that 22222 Hz gives for one picture, so sound and picture advance
    // nearly together.
    std::vector<int16_t> tone(2 * 317);
    for (int frame = 0; frame < 100; ++frame) {
        // i / 960 is the row and i % 3 the channel, so rows slide at different speeds and the
        // three channels differ.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i / 3 % 320 + i / 960 * frame / 50 + i % 3 * 80);
        EXPECT_TRUE(recorder->AddFrame(image.data()));
        // The phase is taken from the frame number, so the tone continues smoothly across the
        // blocks.
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<int16_t>(6000 * std::sin((frame * 317 + i / 2) * 0.06));
        EXPECT_TRUE(recorder->AddAudio(tone.data(), 317, 22222));
    }
    EXPECT_TRUE(recorder->Finish());
    recorder.reset();
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each call in a process uses the same path, so the calls have to run one after the other.
    std::filesystem::remove(path);
    return bytes;
}

TEST(Mp4Recorder, TheEncodersThreadWritesTheSameFileAsTheCallersThread) {
    const std::string unqueued = RecordedBytes(0);
    // Two failed recordings would both be empty and so compare equal; the size check rules that
    // out.
    ASSERT_GT(unqueued.size(), 10000u);
    // Compared inside EXPECT_TRUE so that a difference doesn't print two whole binary files. A
    // queue of 1 makes the caller wait most, and 4 lets it run ahead.
    for (uint32_t queued : {1u, 4u}) EXPECT_TRUE(RecordedBytes(queued) == unqueued) << queued;
}

TEST(Mp4Recorder, RefusesWhatItCannotWriteWithOneLineAndNoCrash) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("orv-recorder-folder-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The paths fail in different ways: a missing folder, a place where no file can be made, a
    // folder in place of a file, and a device that opens but can't be written. That last one can't
    // be refused on the result of opening alone. The final row has a good path and a factor one
    // over the limit.
    const struct {
        std::string path;
        uint32_t verticalFactor;
    } cases[] = {{"/nonexistent/x.mp4", 2},
                 {"/proc/x.mp4", 2},
                 {folder.string(), 2},
                 {"/dev/full", 2},
                 {(folder / "tall.mp4").string(), MaxVerticalFactor + 1}};
    for (const auto& c : cases) {
        std::string error;
        // This form of Open takes no module path.
        auto recorder =
            Mp4Recorder::Open({.path = c.path, .verticalFactor = c.verticalFactor}, error);
        EXPECT_EQ(recorder, nullptr) << c.path;
        EXPECT_NE(error, "") << c.path;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The bad factor must be refused without leaving a file, although the path itself could be
    // written.
    EXPECT_FALSE(std::filesystem::exists(folder / "tall.mp4"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace orv
