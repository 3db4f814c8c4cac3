// A recording read back through FFmpeg: streams, size, rate and length as promised.
#include "host/Mp4Recorder.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace orv {
namespace {

TEST(Mp4Recorder, WritesScaledVideoAndSoundOfEqualLength) {
    auto path = std::filesystem::temp_directory_path() /
                ("orv-recorder-test-" + std::to_string(getpid()) + ".mp4");
    std::string error;
    auto recorder = Mp4Recorder::Open({.path = path.string()}, error);
    ASSERT_TRUE(recorder) << error;
    EXPECT_EQ(recorder->Width(), 1066u);
    EXPECT_EQ(recorder->Height(), 800u);

    std::vector<uint8_t> image(320 * 400 * 3);
    for (int frame = 0; frame < 140; ++frame) {
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i / 3 + frame);
        ASSERT_TRUE(recorder->AddFrame(image.data()));
    }
    // One second of a 440 Hz tone at the Sound Blaster's rate, then the rest of the two seconds
    // at another rate, as a card that changes its output rate would give.
    std::vector<int16_t> tone(2 * 22222);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * std::sin(i / 2 * 2 * M_PI * 440 / 22222));
    ASSERT_TRUE(recorder->AddAudio(tone.data(), 22222, 22222));
    ASSERT_TRUE(recorder->AddAudio(tone.data(), 20000, 44100));
    ASSERT_TRUE(recorder->Finish());
    recorder.reset();

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    ASSERT_EQ(format->nb_streams, 2u);
    const AVStream* video = format->streams[0];
    const AVStream* audio = format->streams[1];
    EXPECT_EQ(video->codecpar->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(video->codecpar->width, 1066);
    EXPECT_EQ(video->codecpar->height, 800);
    EXPECT_NEAR(av_q2d(video->avg_frame_rate), 70.086, 0.001);
    EXPECT_EQ(audio->codecpar->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ(audio->codecpar->ch_layout.nb_channels, 2);
    double videoSeconds = video->duration * av_q2d(video->time_base);
    double audioSeconds = audio->duration * av_q2d(audio->time_base);
    EXPECT_NEAR(videoSeconds, 140 / 70.086, 0.02);
    EXPECT_NEAR(audioSeconds, videoSeconds, 0.05) << "the short sound track is padded";
    avformat_close_input(&format);
    std::filesystem::remove(path);
}

} // namespace
} // namespace orv
