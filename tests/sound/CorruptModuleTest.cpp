// Modules damaged in every header field, parapointer and pattern byte: the loader either refuses
// them or the player runs them with every sample kept inside the module block. Built with
// AddressSanitizer, any read or write outside the block ends the test.
#include "sound/Channels.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace orv::test {
namespace {

// A song that uses every effect with a few parameters, over two patterns.
TestSong BusySong() {
    TestSong song;
    song.speed = 3;
    song.channels = {0, 8, 1, 9, 2, 10};
    song.orders = {0, 254, 1, 255};
    song.instruments = {{.length = 3000, .loopBegin = 100, .loopEnd = 2900, .loop = true},
                        {.length = 500},
                        {.length = 0}};
    std::vector<Cell> first;
    std::vector<Cell> second;
    for (uint8_t effect = 1; effect <= 26; ++effect) {
        const auto row = static_cast<uint8_t>(effect * 2);
        first.push_back({.row = row,
                         .channel = static_cast<uint8_t>(effect % 6),
                         .note = 0x40,
                         .instrument = static_cast<uint8_t>(effect % 3 + 1),
                         .volume = 40,
                         .effect = effect,
                         .parameter = static_cast<uint8_t>(0x13 * effect)});
        second.push_back({.row = row,
                          .channel = static_cast<uint8_t>(effect % 6),
                          .note = static_cast<uint8_t>(0x10 * (effect % 8) + effect % 12),
                          .effect = effect,
                          .parameter = 0xF1});
    }
    first.push_back({.row = 63, .effect = Fx('S'), .parameter = 0xB0});
    second.push_back({.row = 5, .effect = Fx('S'), .parameter = 0xB3});
    song.patterns = {first, second};
    return song;
}

void ExpectSamplesInsideTheBlock() {
    for (uint32_t c = 0; c < MaxChannels; ++c) {
        ASSERT_LE(ChannelState.sample[c], SampleLimit) << c;
        ASSERT_LE(ChannelState.length[c], SampleLimit - ChannelState.sample[c]) << c;
        ASSERT_LE(ChannelState.loopEnd[c], ChannelState.length[c]) << c;
        ASSERT_LE(ChannelState.loopBegin[c], ChannelState.loopEnd[c]) << c;
    }
}

// Loads the module and, when it loads, plays a minute of ticks; false when it did not load.
bool LoadAndPlay(BuiltModule& module, const std::string& what) {
    SCOPED_TRACE(what);
    if (!StartSong(module)) return false;
    for (int tick = 0; tick < 3000; ++tick) {
        PlayTick();
        EXPECT_GE(TicksLeft, 1u);
        EXPECT_GE(TickRate, 1u);
    }
    ExpectSamplesInsideTheBlock();
    return true;
}

TEST(CorruptModule, EveryHeaderFieldAndPointer) {
    const BuiltModule clean = BuildModule(BusySong());
    std::vector<uint32_t> offsets = {S3mHeader::OrderCount,      S3mHeader::OrderCount + 1,
                                     S3mHeader::InstrumentCount, S3mHeader::PatternCount,
                                     S3mHeader::InitialSpeed,    S3mHeader::InitialTempo};
    for (uint32_t i = 0; i < 32 + 4 + 2 * 3 + 2 * 2; ++i)
        offsets.push_back(S3mHeader::ChannelSettings + i);
    for (uint32_t header : clean.instrumentHeaders) {
        for (uint32_t field = S3mInstrument::Segment; field < S3mInstrument::FieldsEnd; ++field) {
            offsets.push_back(header + field);
        }
    }
    uint32_t played = 0;
    for (uint32_t offset : offsets) {
        for (uint8_t value : {0x00, 0x01, 0x07, 0x20, 0x7F, 0x80, 0xFE, 0xFF}) {
            BuiltModule module = clean;
            module.image[offset] = value;
            played += LoadAndPlay(module,
                                  "byte " + std::to_string(offset) + " = " + std::to_string(value));
        }
    }
    EXPECT_GT(played, offsets.size() * 4); // most damage is played through, not refused
}

TEST(CorruptModule, RandomPatternAndHeaderBytes) {
    const BuiltModule clean = BuildModule(BusySong());
    const uint32_t dataEnd = clean.samples.front();
    std::mt19937 random(1234);
    uint32_t played = 0;
    for (int round = 0; round < 300; ++round) {
        BuiltModule module = clean;
        const int changes = 1 + round % 40;
        for (int i = 0; i < changes; ++i) {
            module.image[random() % dataEnd] = static_cast<uint8_t>(random());
        }
        played += LoadAndPlay(module, "round " + std::to_string(round));
    }
    EXPECT_GT(played, 100u);
}

TEST(CorruptModule, PatternWithoutRowEndsStopsAtTheBlockEnd) {
    BuiltModule module = BuildModule(BusySong());
    // From the first pattern on, every byte is an entry for channel 1 with a volume.
    std::fill(module.image.begin() + module.patterns[0] + 2, module.image.end(), 0x41);
    ASSERT_TRUE(StartSong(module));
    PlayTicks(200);
    EXPECT_EQ(ChannelState.volume[1], 64); // 0x41 clamped
}

} // namespace
} // namespace orv::test
