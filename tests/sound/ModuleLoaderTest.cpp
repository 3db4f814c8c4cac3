/*
 * Feeds module images built in memory to the loader and checks what it leaves in the player's
 * global state. BuildModule turns a TestSong into an image and records where its patterns,
 * instrument headers and samples lie; a test may then change bytes before SoundLoadModule or
 * StartSong reads them. The loader also corrects instrument headers inside the image itself, so
 * two tests read header fields back through Long. The player's state outlives a case, so several
 * loops call ResetPlayer before loading, lest one case's result pass for the next one's.
 */
#include "sound/ModuleLoader.h"
#include "sound/Channels.h"
#include "sound/Sequencer.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Little-endian read with no bounds check: at + 3 must lie inside the image. The top byte is
// widened before its shift because a promoted int would take a byte of 128 or more into its sign
// bit.
uint32_t Long(const std::vector<uint8_t>& image, uint32_t at) {
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | uint32_t{image[at + 3]} << 24;
}

// Entry 254 is skipped and 255 ends the list. For {254, 3, 255} the search passes entry 0, takes
// pattern 3 from entry 1 and leaves NextOrder at 2, the entry after the one taken.
TEST(ModuleLoader, OrderListFindsTheFirstPlayableEntry) {
    struct Case {
        std::vector<uint8_t> orders;
        bool loads;
        uint8_t pattern;
        uint32_t nextOrder;
    };
    for (const Case& c :
         {Case{{254, 254, 255}, false, 0, 0}, Case{{254, 3, 255}, true, 3, 2},
          Case{{0, 255}, true, 0, 1}, Case{{255, 1}, false, 0, 0}, Case{{}, false, 0, 0},
          // No end marker: the list's stated length ends it.
          Case{{254, 254}, false, 0, 0}, Case{{254, 254, 2}, true, 2, 3}}) {
        TestSong song;
        song.orders = c.orders;
        song.patterns.assign(4, {});
        BuiltModule module = BuildModule(song);
        ResetPlayer();
        ASSERT_EQ(SoundLoadModule(module.image.data()), c.loads)
            << testing::PrintToString(c.orders);
        if (!c.loads) continue;
        // The position is already past the two-byte length that opens a packed S3M pattern, so it
        // points at the first row's data.
        EXPECT_EQ(PatternPosition, module.patterns[c.pattern] + 2);
        EXPECT_EQ(NextOrder, c.nextOrder);
        // Loading selects a pattern but plays no row; after StartSong the counter would already be
        // 1.
        EXPECT_EQ(RowCounter, 0);
    }
}

// From entry 2 the lookup skips 254 and takes pattern 2 at entry 3. From entry 4 it meets 255,
// goes back to entry 0 and takes pattern 1 at entry 1. A start of 200, past the list, is handled
// like the end marker.
TEST(ModuleLoader, LookupWrapsOnceFromTheEndMarker) {
    TestSong song;
    song.orders = {254, 1, 254, 2, 255, 3};
    song.patterns.assign(4, {});
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    for (const auto& [from, pattern, next] :
         {std::tuple{2u, 2, 4u}, {4u, 1, 2u}, {200u, 1, 2u}, {0u, 1, 2u}}) {
        ASSERT_TRUE(OrderLookup(from));
        EXPECT_EQ(PatternPosition, module.patterns[pattern] + 2) << from;
        EXPECT_EQ(NextOrder, next) << from;
    }
}

// Setting 255 means unused, bit 7 disables a channel, and a low part of 8 or more puts it on the
// right: 138 is 128 + 10, disabled and right. The count is of used settings, not the highest
// index, so {0, 255, 15, 7} gives 3 although entry 3 is enabled.
TEST(ModuleLoader, ChannelSettingsGiveCountEnabledAndSide) {
    struct Case {
        std::vector<uint8_t> settings;
        uint8_t count;
        std::vector<bool> enabled;
        std::vector<bool> right;
    };
    for (const Case& c :
         {Case{{0, 8, 255}, 2, {true, true, false}, {false, true, false}},
          Case{{138, 130}, 2, {false, false}, {true, false}},
          Case{{0, 255, 15, 7}, 3, {true, false, true, true}, {false, false, true, false}},
          Case{{}, 0, {false}, {false}}}) {
        TestSong song;
        song.channels = c.settings;
        BuiltModule module = BuildModule(song);
        ResetPlayer();
        ASSERT_TRUE(SoundLoadModule(module.image.data()));
        EXPECT_EQ(ChannelCount, c.count);
        for (uint32_t ch = 0; ch < c.enabled.size(); ++ch) {
            EXPECT_EQ(ChannelState.enabled[ch], c.enabled[ch]) << ch;
            EXPECT_EQ(ChannelState.right[ch], c.right[ch]) << ch;
        }
    }
}

// The tick rate is tempo x 2 / 5 and a tick lasts 22222 / rate frames, both rounded down: tempo 33
// gives 13.2, so 13, and 22222 / 13 gives 1709. Tempo 2 would round to a rate of 0 and a division
// by it, hence the floor of 1.
TEST(ModuleLoader, SpeedAndTempoGivePacing) {
    struct Case {
        uint8_t speed, tempo;
        uint32_t expectSpeed, tickRate, samplesPerTick;
    };
    for (const Case& c :
         {Case{6, 125, 6, 50, 444}, Case{5, 150, 5, 60, 370}, Case{3, 33, 3, 13, 1709},
          // Out of range: speed 0 plays as 6, a tempo under 3 as one tick a second.
          Case{0, 125, 6, 50, 444}, Case{6, 2, 6, 1, 22222}}) {
        TestSong song;
        song.speed = c.speed;
        song.tempo = c.tempo;
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module));
        EXPECT_EQ(Speed, c.expectSpeed);
        EXPECT_EQ(TickRate, c.tickRate);
        EXPECT_EQ(SamplesPerTick, c.samplesPerTick);
        // The first row has been read but none of its ticks has passed, so the full speed is still
        // to be counted down.
        EXPECT_EQ(TicksLeft, c.expectSpeed);
    }
}

TEST(ModuleLoader, InstrumentsGiveRatesAndNonLoopingOnesLoseTheirLoop) {
    TestSong song;
    song.instruments = {{.loopBegin = 100, .loopEnd = 200, .middleC = 16726},
                        {.loopBegin = 100, .loopEnd = 200, .loop = true, .middleC = 0},
                        {.length = 0x20000, .loopBegin = 0x12345, .loopEnd = 0x10200}};
    BuiltModule module = BuildModule(song);
    // A value no instrument here uses, so that an entry the loader leaves alone can be told from
    // one it wrote.
    C2spdTable.fill(1);
    ASSERT_TRUE(SoundLoadModule(module.image.data()));
    EXPECT_EQ(C2spdTable[0], 16726);
    EXPECT_EQ(C2spdTable[1], DefaultMiddleC); // a rate of 0 has no period: the default stands in
    EXPECT_EQ(C2spdTable[2], 8363);
    EXPECT_EQ(C2spdTable[3], 1); // beyond the module's instruments: untouched
    const auto field = [&](uint32_t k, uint32_t at) {
        return Long(module.image, module.instrumentHeaders[k] + at);
    };
    EXPECT_EQ(field(0, S3mInstrument::LoopBegin), 0u);
    EXPECT_EQ(field(0, S3mInstrument::LoopEnd), 0u);
    EXPECT_EQ(field(1, S3mInstrument::LoopBegin), 100u);
    EXPECT_EQ(field(1, S3mInstrument::LoopEnd), 200u);
    // Only the low words are cleared; the high ones stay (and the loop with them).
    EXPECT_EQ(field(2, S3mInstrument::LoopBegin), 0x10000u);
    EXPECT_EQ(field(2, S3mInstrument::LoopEnd), 0x10000u);
}

// Bounds are cut in a chain: the loop end to the length (4000 to 3000), then the loop begin to the
// loop end (900 to 800). A sample that starts inside the block but runs out of it is shortened,
// not refused.
TEST(ModuleLoader, SamplesAreKeptInsideTheBlock) {
    TestSong song;
    song.instruments = {{.length = 3000, .loopBegin = 500, .loopEnd = 4000, .loop = true},
                        {.length = 1000, .loopBegin = 900, .loopEnd = 800, .loop = true},
                        {.length = 100}};
    BuiltModule module = BuildModule(song);
    // The last sample claims to run 1 MB from near the block's end.
    const uint32_t header = module.instrumentHeaders[2];
    // Leaves 64 bytes before the limit. The segment field counts units of 16 bytes, so the start
    // is divided by 16 and stored low byte first.
    const uint32_t start = SampleLimit - 64;
    module.image[header + S3mInstrument::Segment] = static_cast<uint8_t>(start / 16);
    module.image[header + S3mInstrument::Segment + 1] = static_cast<uint8_t>(start / 16 >> 8);
    // Sets bits 16 to 23 of the length: 100 becomes 0x100064, which the loader must cut back to
    // 64.
    module.image[header + S3mInstrument::Length + 2] = 0x10;
    ASSERT_TRUE(SoundLoadModule(module.image.data()));
    const auto field = [&](uint32_t k, uint32_t at) {
        return Long(module.image, module.instrumentHeaders[k] + at);
    };
    EXPECT_EQ(field(0, S3mInstrument::LoopEnd), 3000u); // loop end cut to the length
    EXPECT_EQ(field(0, S3mInstrument::LoopBegin), 500u);
    EXPECT_EQ(field(1, S3mInstrument::LoopBegin), 800u); // loop begin cut to the loop end
    EXPECT_EQ(field(2, S3mInstrument::Length), SampleLimit - start);
}

TEST(ModuleLoader, RejectsModulesItCannotPlaySafely) {
    struct Case {
        const char* what;
        void (*corrupt)(BuiltModule&);
    };
    for (const Case& c : {
             Case{"100 instruments",
                  [](BuiltModule& m) { m.image[S3mHeader::InstrumentCount] = 100; }},
             Case{"instrument header past the block",
                  [](BuiltModule& m) {
                      // The instrument pointers follow the order list directly, so the first one's
                      // place depends on the order count. Reading one byte of the count is enough
                      // for a song with fewer than 256 orders.
                      const uint32_t list = S3mHeader::OrderList + m.image[S3mHeader::OrderCount];
                      m.image[list] = m.image[list + 1] = 0xFF;
                  }},
             Case{"sample past the block",
                  [](BuiltModule& m) {
                      // Segment 0xFFFF puts the start at 0xFFFF0. Unlike an overlong sample, one
                      // that begins outside the block has no part left to keep, so the whole load
                      // must fail.
                      const uint32_t header = m.instrumentHeaders[1];
                      m.image[header + S3mInstrument::Segment] = 0xFF;
                      m.image[header + S3mInstrument::Segment + 1] = 0xFF;
                  }},
         }) {
        BuiltModule module = BuildModule(TestSong{});
        c.corrupt(module);
        ResetPlayer();
        EXPECT_FALSE(SoundLoadModule(module.image.data())) << c.what;
    }
}

} // namespace
} // namespace orv::test
