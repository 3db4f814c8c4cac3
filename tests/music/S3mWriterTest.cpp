// The module writer's sample layout: instruments that differ only in their headers store their
// bytes once, and every instrument keeps its own header fields.
#include "content/music/S3mWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orv::music {
namespace {

uint32_t Word(const std::vector<uint8_t>& m, std::size_t at) {
    return m[at] | m[at + 1] << 8;
}

Instrument Sample(uint8_t level, uint16_t rate) {
    Instrument instrument;
    instrument.name = "s";
    instrument.data.assign(300, level);
    instrument.data.front() = 128;
    instrument.middleCRate = rate;
    return instrument;
}

TEST(S3mWriter, InstrumentsWithTheSameBytesShareOneCopyAndKeepTheirOwnHeaders) {
    Song song = ParseScore("channel 0 a left\npattern p 64\n a s 1: C-4\norder p\n", {"s"});
    std::vector<Instrument> apart = {Sample(200, 8000), Sample(60, 8100), Sample(90, 8200)};
    std::vector<Instrument> twins = {Sample(200, 8000), Sample(200, 8100), Sample(90, 8200)};
    std::vector<uint8_t> a = WriteS3m({"a"}, song, apart);
    std::vector<uint8_t> m = WriteS3m({"t"}, song, twins);

    const uint32_t orders = Word(m, 0x20);
    auto header = [&](uint32_t i) { return Word(m, 0x60 + orders + 2 * i) * 16; };
    auto segment = [&](uint32_t i) { return Word(m, header(i) + 0x0E); };
    EXPECT_EQ(segment(0), segment(1));
    EXPECT_NE(segment(0), segment(2));
    EXPECT_EQ(m[segment(2) * 16 + 1], 90);
    EXPECT_EQ(Word(m, header(0) + 0x20), 8000u);
    EXPECT_EQ(Word(m, header(1) + 0x20), 8100u);
    EXPECT_EQ(Word(m, header(1) + 0x10), 300u);
    // One sample's bytes and its tail of silence fewer, to the next paragraph.
    EXPECT_GE(a.size() - m.size(), 300 + SampleTailSilence);
}

} // namespace
} // namespace orv::music
