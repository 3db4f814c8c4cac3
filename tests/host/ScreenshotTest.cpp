// PNG screenshots of the retrace image: the file holds the picture exactly, and each one is the
// first retrace at or after its moment of show time.
#include "host/stills/Screenshot.h"
#include "host/stills/Png.h"
#include "machine/VgaScanout.h"
#include "startup/Clock.h"
#include "support/MachineFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace orv {
namespace {

// Decodes a PNG with FFmpeg's decoder into RGB24 rows; empty when it cannot.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& png, int& width, int& height) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> rgb;
    // The packet only borrows the caller's bytes: freeing it does not free them. The cast is there
    // because the field is not const, though the decoder only reads.
    packet->data = const_cast<uint8_t*>(png.data());
    packet->size = static_cast<int>(png.size());
    // The steps run in order and stop at the first that fails, leaving `rgb` empty and the sizes
    // untouched. The format check matters because the copy below assumes three bytes a pixel.
    if (avcodec_open2(context, codec, nullptr) == 0 && avcodec_send_packet(context, packet) == 0 &&
        avcodec_receive_frame(context, frame) == 0 && frame->format == AV_PIX_FMT_RGB24) {
        width = frame->width;
        height = frame->height;
        for (int y = 0; y < height; ++y) {
            // FFmpeg may pad rows, so `linesize` can exceed `width * 3`; copying row by row leaves
            // the padding out.
            const uint8_t* row = frame->data[0] + y * frame->linesize[0];
            rgb.insert(rgb.end(), row, row + width * 3);
        }
    }
    // Reached on success and failure alike, so nothing leaks when decoding stops early.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return rgb;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST(Png, RoundTripsEveryPixel) {
    std::vector<uint8_t> rgb(ScreenBytes);
    // A row is 320 * 3 = 960 bytes. Row 0 starts with 0 and row 1 with 6720 + 1, which is 65
    // modulo 256, so neighbouring rows differ and a shifted or repeated row shows. Without `i /
    // 960` the pattern would repeat every four rows.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 960);
    std::vector<uint8_t> png;
    ASSERT_EQ(EncodePng(rgb.data(), ScreenWidth, ScreenHeight, png), "");
    int width = 0, height = 0;
    EXPECT_EQ(DecodePng(png, width, height), rgb);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 400);
}

TEST(Png, ReportsAFileItCannotWrite) {
    std::vector<uint8_t> rgb(ScreenBytes);
    // On Linux every write to this device fails with ENOSPC, which imitates a full disk.
    const int full = ::open("/dev/full", O_WRONLY);
    EXPECT_NE(WritePng(full, rgb.data(), ScreenWidth, ScreenHeight).find(std::strerror(ENOSPC)),
              std::string::npos);
    ::close(full);
}

TEST(Screenshot, NamesSortInTimeOrder) {
    EXPECT_EQ(ScreenshotName(12500000), "orv-00012.500.png");
    // Zero padding makes text order follow time: "00009.999" sorts before "00010.000", whereas a
    // bare "9.999" would sort after "10.000".
    EXPECT_LT(ScreenshotName(9999000), ScreenshotName(10000000));
    EXPECT_LT(ScreenshotName(99500000), ScreenshotName(100250000));
}

TEST(Screenshot, TakesTheFirstRetraceAtOrAfterEachTime) {
    auto dir = std::filesystem::temp_directory_path() / "orv-screenshot-test";
    // The directory name is fixed, so a picture left by an interrupted run would break the check
    // that none exists yet.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    test::TestMachine m;
    BiosSetVideoMode(0x13);
    // Show time is read from this global, which an earlier test may have moved.
    TickCount = 0;
    // The times are given out of order on purpose: the one at 1 s must still be taken first.
    TimedScreenshots shots(*m.machine, {2000000, 1000000}, dir.string());
    auto shot1 = dir / "orv-00001.000.png";

    TickCount = 29; // 0.9715 s: one tick short of 1 s
    m->AdvanceTo(RetraceCycles(1));
    EXPECT_FALSE(std::filesystem::exists(shot1));

    // 30 ticks are about 1.005 s, the first tick past the moment asked for.
    TickCount = 30;
    // Port 0x3C8 selects the DAC entry, and 0x3C9 then takes red, green and blue, 0 to 63 each.
    // This comes before the second retrace so that its image shows the colour.
    m->vga.Write8(0x3C8, 0);
    for (uint8_t c : {63, 0, 0}) m->vga.Write8(0x3C9, c); // entry 0 red: the whole screen
    m->AdvanceTo(RetraceCycles(2));
    ASSERT_TRUE(std::filesystem::exists(shot1));
    int width = 0, height = 0;
    auto rgb = DecodePng(ReadFile(shot1), width, height);
    // Guards the indexing below, since a failed decode returns an empty vector.
    ASSERT_EQ(rgb.size(), ScreenBytes);
    // Full intensity, 63 in the DAC, becomes 255 in the picture.
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[ScreenBytes - 3], 255);
    EXPECT_EQ(rgb[ScreenBytes - 1], 0);
    // The show never gets to 2 s, so that time alone is reported as missed.
    EXPECT_EQ(shots.Missed(), std::vector<uint64_t>{2000000});
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace orv
