/*
 * Checks the path of the sound from a card's output rate to the host: Resampler converts blocks to
 * one fixed rate, AudioRing holds them until they are played, and WavWriter puts them in a file.
 * The test input is mostly a ramp of numbered stereo frames, so a lost, repeated or swapped sample
 * shows as a wrong number. All sizes passed in are frames of two samples, while the vectors count
 * single samples, hence the factors of 2. Recordings are read back as raw bytes and their header
 * fields compared with the file's real length.
 */
#include "host/audio/AudioRing.h"
#include "host/audio/Resampler.h"
#include "host/audio/WavWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace orv {
namespace {

// Truncates what an earlier run may have left, so the file length checked later belongs to this
// run alone.
int OpenForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// Stereo frames whose left sample is `first`, `first + 1`, ... and whose right sample is its
// negative, so that order, loss and channel swaps all show.
std::vector<int16_t> Ramp(int16_t first, uint32_t frames) {
    // Ramp(1, 2) gives 1, -1, 2, -2.
    std::vector<int16_t> v;
    for (uint32_t i = 0; i < frames; ++i) {
        v.push_back(static_cast<int16_t>(first + i));
        v.push_back(static_cast<int16_t>(-(first + i)));
    }
    return v;
}

TEST(Resampler, SameRatePassesFramesThroughUnchanged) {
    Resampler r(22222);
    std::vector<int16_t> out;
    auto in = Ramp(100, 50);
    r.Convert(in.data(), 50, 22222, out);
    EXPECT_EQ(out, in);
}

TEST(Resampler, DoublingTheRateInterpolatesBetweenNeighbours) {
    Resampler r(44444);
    std::vector<int16_t> out;
    auto in = Ramp(100, 10);
    r.Convert(in.data(), 10, 22222, out);
    // 10 frames at 22222 Hz last as long as 20 at 44444 Hz, which makes 40 samples.
    ASSERT_EQ(out.size(), 2u * 20);
    // The stream starts from silence; after that every second frame is a midpoint.
    EXPECT_EQ(out[2 * 2], 100);
    // The output runs one input frame behind: frame 2 is the input's 100, frame 3 lies halfway to
    // 101, and 100.5 is kept as 100.
    EXPECT_EQ(out[2 * 3], 100);
    EXPECT_EQ(out[2 * 4], 101);
    EXPECT_EQ(out[2 * 4 + 1], -101);
}

TEST(Resampler, KeepsTimeAcrossRateChanges) {
    Resampler r(48000);
    std::vector<int16_t> out;
    auto in = Ramp(0, 22222);
    r.Convert(in.data(), 22222, 22222, out); // one second
    auto more = Ramp(0, 10000);
    r.Convert(more.data(), 10000, 10000, out); // another second
    // Convert appends to `out`, so both seconds are counted together: 2 x 48000 frames, with 2
    // frames allowed for rounding at the ends.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 96000.0, 2.0);
}

TEST(AudioRing, WaitsForThePrebufferThenPlaysInOrder) {
    AudioRing ring(1000, 64, 16);
    // Filled with 7 so that silence has to be written by Read and can't be left over from the
    // setup.
    std::vector<int16_t> out(2 * 8, 7);
    auto in = Ramp(1, 10);
    ring.Write(in.data(), 10, 1000);
    ring.Read(out.data(), 8);
    EXPECT_EQ(out, std::vector<int16_t>(16, 0)) << "below the prebuffer: silence";
    auto more = Ramp(11, 10);
    ring.Write(more.data(), 10, 1000);
    ring.Read(out.data(), 8);
    // 10 frames are below the prebuffer of 16, 20 are above it. The silent read took nothing out,
    // so playing starts at frame 1.
    EXPECT_EQ(out, Ramp(1, 8));
}

TEST(AudioRing, UnderrunGivesSilenceNeverOldSound) {
    AudioRing ring(1000, 8, 4);
    auto in = Ramp(1, 6);
    ring.Write(in.data(), 6, 1000);
    std::vector<int16_t> out(2 * 10, 7);
    ring.Read(out.data(), 10);
    auto expected = Ramp(1, 6);
    expected.resize(20, 0);
    EXPECT_EQ(out, expected);
    // The ring has wrapped; after the dry spell it primes again before it plays.
    auto next = Ramp(50, 3);
    ring.Write(next.data(), 3, 1000);
    ring.Read(out.data(), 2);
    // Three waiting frames are below the prebuffer of 4, so they are held back; the next write
    // makes six and all are played.
    EXPECT_EQ(out[0], 0);
    auto last = Ramp(53, 3);
    ring.Write(last.data(), 3, 1000);
    ring.Read(out.data(), 6);
    // Read filled only 6 of the 10 frames in `out`, so only its first 12 samples count.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 12), Ramp(50, 6));
}

TEST(AudioRing, AFullRingDropsWhatDoesNotFit) {
    AudioRing ring(1000, 8, 1);
    auto in = Ramp(1, 12);
    ring.Write(in.data(), 12, 1000);
    // Of 12 frames 8 fit; the newest four are lost and the oldest stay.
    EXPECT_EQ(ring.Waiting(), 8u);
    std::vector<int16_t> out(2 * 8);
    ring.Read(out.data(), 8);
    EXPECT_EQ(out, Ramp(1, 8));
}

// A file that can't be opened gives an empty vector, which the size checks in the tests catch.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned before the shift, as shifting it into the sign bit of an
    // int must be avoided. The bytes CE 56 00 00 give 56CEh, or 22222.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(WavWriter, TakesTheFirstRateAndResamplesLaterOnes) {
    std::string path = testing::TempDir() + "wav_writer_rates.wav";
    {
        const int fd = OpenForWriting(path);
        WavWriter wav(fd);
        ::close(fd);
        // The caller's descriptor is already closed here, so the writer has to hold its own.
        ASSERT_TRUE(wav.Ok());
        auto in = Ramp(1000, 22222);
        wav.Write(in.data(), 22222, 22222);
        auto slow = Ramp(0, 10000);
        wav.Write(slow.data(), 10000, 10000);
        EXPECT_TRUE(wav.Close());
    }
    auto b = ReadFile(path);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le32(b, 24), 22222u) << "sample rate";
    EXPECT_EQ(Le32(b, 28), 22222u * 4) << "byte rate";
    EXPECT_EQ(b[22], 2) << "channels";
    EXPECT_EQ(b[34], 16) << "bits";
    uint32_t data = Le32(b, 40);
    // Both lengths in the header depend on the finished file: the data length leaves out the 44
    // header bytes, the RIFF length only the first 8.
    EXPECT_EQ(data, b.size() - 44);
    EXPECT_EQ(Le32(b, 4), b.size() - 8);
    // Four bytes a frame. Each block lasts one second, so the 10000 slow frames also become about
    // 22222.
    EXPECT_NEAR(data / 4.0, 2 * 22222.0, 2.0);
    EXPECT_EQ(b[44], 1000 & 0xFF);
    EXPECT_EQ(b[45], 1000 >> 8);
    std::filesystem::remove(path);
}

TEST(WavWriter, ASilentRecordingIsStillAValidFile) {
    std::string path = testing::TempDir() + "wav_writer_silent.wav";
    const int fd = OpenForWriting(path);
    EXPECT_TRUE(WavWriter(fd).Close());
    ::close(fd);
    auto b = ReadFile(path);
    ASSERT_EQ(b.size(), 44u);
    // No block ever gave a rate, so the header takes a fixed one and the file is the header alone.
    EXPECT_EQ(Le32(b, 24), WavWriter::SilentRate);
    EXPECT_EQ(Le32(b, 40), 0u);
    std::filesystem::remove(path);
}

TEST(WavWriter, ReportsWhyItCouldNotWrite) {
    {
        WavWriter closed(-1);
        EXPECT_FALSE(closed.Ok());
        EXPECT_EQ(closed.Failure(), std::strerror(EBADF));
    }
    // This device opens normally but fails each write with ENOSPC, so the error has to come from
    // writing, not from opening.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    WavWriter full(fd);
    ::close(fd);
    std::vector<int16_t> second(2 * 22222);
    full.Write(second.data(), 22222, 22222);
    // The result is asked for only at Close, which must also report a write that failed earlier or
    // was still buffered.
    EXPECT_FALSE(full.Close());
    EXPECT_EQ(full.Failure(), std::strerror(ENOSPC)) << "a full disk says so";
}

} // namespace
} // namespace orv
