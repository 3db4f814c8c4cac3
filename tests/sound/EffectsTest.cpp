/*
 * Checks the effect tables against their formulas, then plays short songs and compares what each
 * effect does tick by tick. A test packs its cells with BuildModule, lets StartSong parse row 0,
 * and then steps PlayTick while reading the player's global state. Effects that change only what
 * the output hears leave no trace in ChannelState, so those are observed through RecordingDevice
 * and DeviceEvents. StartSong resets the globals, which is why each song needs its own call before
 * it is stepped.
 */
#include "sound/Effects.h"
#include "sound/Channels.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/Tables.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orv::test {
namespace {

// The table has 64 entries for one period at amplitude 128. The positive peak is held at 127 while
// the negative one reaches -128, the range of a signed byte, so the two halves are not quite
// mirror images.
TEST(EffectTables, VibratoIsOneRoundedSinePeriod) {
    EXPECT_EQ(VibratoTable[0], 0);
    EXPECT_EQ(VibratoTable[1], 13);
    EXPECT_EQ(VibratoTable[15], 127);
    EXPECT_EQ(VibratoTable[16], 127); // 128 held at 127
    EXPECT_EQ(VibratoTable[48], -128);
    EXPECT_EQ(VibratoTable[63], -13);
    for (uint32_t i = 0; i < 64; ++i) {
        const long value = std::lround(128 * std::sin(2 * std::numbers::pi * i / 64));
        EXPECT_EQ(VibratoTable[i], std::min(value, 127L)) << i;
    }
}

// Entry k is 65536 x 2^(-k/12), rounded: a factor that shortens the period by k semitones, with
// 32768, one half, for the octave at k = 12. Entry 0 would be 65536, which does not fit 16 bits,
// so it is 65535.
TEST(EffectTables, ArpeggioStepsBySemitones) {
    const std::array<uint16_t, 16> expected = {65535, 61858, 58386, 55109, 52016, 49097,
                                               46341, 43740, 41285, 38968, 36781, 34716,
                                               32768, 30929, 29193, 27554};
    EXPECT_EQ(ArpeggioTable, expected);
}

// One channel's value read after the first row and after each following tick.
struct Trace {
    const char* name;
    uint8_t speed;
    std::vector<Cell> cells;
    // Called again after every tick, since it reads the live channel state rather than a copy.
    uint32_t (*probe)();
    // Its length also sets how long the song runs: n values take n - 1 ticks.
    std::vector<uint32_t> expected;
};

uint32_t Volume() {
    return ChannelState.volume[0];
}
uint32_t Period() {
    return ChannelState.period[0];
}
uint32_t Playing() {
    return ChannelState.playing[0];
}

// Volume is a plain number here, so the cell always carries a volume column, and 0 would mean
// silence rather than no volume. The default note 0x40 has period 1712 with the default
// instruments, the starting point of the period figures below.
Cell NoteWith(uint8_t volume, char effect, uint8_t parameter, uint8_t note = 0x40) {
    return {.note = note,
            .instrument = 1,
            .volume = volume,
            .effect = Fx(effect),
            .parameter = parameter};
}

// Entry 0 is the state once row 0 is parsed, and entry n the state after n ticks. At speed 6 the
// ordinary slides skip a row's first tick and act on the other five: D03 takes 40 to 37 at entry 2
// and to 25 at entry 6. At speed 1 that first tick is the whole row, so nothing slides.
TEST(Effects, TracesPerTick) {
    // E10 adds 0x10 x 4 = 64 to the period per tick; EF2 adds 2 x 4 = 8 once and EE2 just 2. G4
    // moves 4 x 4 = 16 on each of row 1's six ticks, which covers the 96 from 1712 to 1616. F20
    // would take 128 from 113, so the channel stops with its period untouched. O08 asks for offset
    // 8 x 256 = 2048, past the default length of 2000, whereas O07 asks for 1792.
    const std::vector<Trace> traces = {
        {"D32 rises by 3 once", 6, {NoteWith(20, 'D', 0x32)}, Volume, {20, 20, 23, 23, 23, 23, 23}},
        {"DF0 rises by 15 per tick",
         6,
         {NoteWith(20, 'D', 0xF0)},
         Volume,
         {20, 20, 35, 50, 64, 64, 64}},
        {"D0F also acts at tick 0",
         6,
         {NoteWith(60, 'D', 0x0F)},
         Volume,
         {45, 45, 30, 15, 0, 0, 0}},
        {"DF2 falls by 2 once", 6, {NoteWith(40, 'D', 0xF2)}, Volume, {40, 40, 38, 38, 38, 38, 38}},
        {"D03 falls by 3 per tick",
         6,
         {NoteWith(40, 'D', 0x03)},
         Volume,
         {40, 40, 37, 34, 31, 28, 25}},
        {"speed 1 skips every slide",
         1,
         {NoteWith(40, 'D', 0x03), {.row = 1, .effect = Fx('D')}, {.row = 2, .effect = Fx('D')}},
         Volume,
         {40, 40, 40, 40}},
        {"E10 lowers by 64 per tick",
         6,
         {NoteWith(9, 'E', 0x10)},
         Period,
         {1712, 1712, 1776, 1840, 1904, 1968, 2032}},
        {"EF2 lowers by 8 once",
         6,
         {NoteWith(9, 'E', 0xF2)},
         Period,
         {1712, 1712, 1720, 1720, 1720, 1720, 1720}},
        {"EE2 lowers by 2 once",
         6,
         {NoteWith(9, 'E', 0xE2)},
         Period,
         {1712, 1712, 1714, 1714, 1714, 1714, 1714}},
        {"F10 raises by 64 per tick",
         6,
         {NoteWith(9, 'F', 0x10)},
         Period,
         {1712, 1712, 1648, 1584, 1520, 1456, 1392}},
        {"F past period 0 stops the channel",
         6,
         {NoteWith(9, 'F', 0x20, 0x7B)},
         Playing,
         {1, 1, 0, 0, 0, 0, 0}},
        {"F past period 0 keeps the period",
         6,
         {NoteWith(9, 'F', 0x20, 0x7B)},
         Period,
         {113, 113, 113, 113}},
        {"G4 glides 1712 to 1616",
         6,
         {NoteWith(9, 'D', 0), {.row = 1, .note = 0x41, .effect = Fx('G'), .parameter = 4}},
         Period,
         {1712, 1712, 1712, 1712, 1712, 1712, 1712, 1696, 1680, 1664, 1648, 1632, 1616, 1616}},
        {"J37 plays note, +3, +7", 6, {NoteWith(9, 'J', 0x37)}, Period, {1712, 1712, 1712, 1712}},
        {"SC0 cuts on the first tick", 6, {NoteWith(9, 'S', 0xC0)}, Playing, {1, 0, 0, 0}},
        {"SC1 cuts on the first tick", 6, {NoteWith(9, 'S', 0xC1)}, Playing, {1, 0, 0, 0}},
        {"SC3 cuts on the third tick", 6, {NoteWith(9, 'S', 0xC3)}, Playing, {1, 1, 1, 0, 0}},
        {"SD2 starts on the second tick", 6, {NoteWith(9, 'S', 0xD2)}, Playing, {0, 0, 1, 1, 1}},
        {"O past the sample's end ends the note", 6, {NoteWith(9, 'O', 0x08)}, Playing, {0, 0}},
        {"O inside the sample plays", 6, {NoteWith(9, 'O', 0x07)}, Playing, {1, 1}},
    };
    for (const Trace& trace : traces) {
        TestSong song;
        song.speed = trace.speed;
        song.patterns = {trace.cells};
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module)) << trace.name;
        std::vector<uint32_t> seen = {trace.probe()};
        while (seen.size() < trace.expected.size()) {
            PlayTick();
            seen.push_back(trace.probe());
        }
        EXPECT_EQ(seen, trace.expected) << trace.name;
    }
}

// The periods each effect sent to the output, and the other events it raised.
TEST(Effects, PitchAndDeviceEvents) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        uint32_t ticks;
        std::vector<uint32_t> pitches;
        std::vector<std::string> otherEvents;
    };
    // H48 moves 4 table entries per tick and adds entry x 8 >> 4 to 1712: entries 4, 8, 12 and 16
    // hold 49, 91, 118 and 127, which give 24, 45, 59 and 63. The row's first tick sends no pitch,
    // and the sixth parses row 1, which sends the plain 1712 again. HF7's third step lands on
    // entry 45, and -122 x 7 = -854 shifts to -54, not -53. J37's first step is 1712 x 55109 >> 16
    // = 1439.
    const std::vector<Case> cases = {
        {"H48 then a row without vibrato",
         {NoteWith(9, 'H', 0x48)},
         6,
         {1736, 1757, 1771, 1775, 1771, 1712},
         {}},
        {"HF7 reaches the negative half, shifted toward minus infinity",
         {NoteWith(9, 'H', 0xF7)},
         4,
         {1767, 1722, 1658},
         {}},
        {"K keeps the vibrato going",
         {NoteWith(9, 'H', 0x48), {.row = 1, .effect = Fx('K'), .parameter = 0x10}},
         8,
         {1736, 1757, 1771, 1775, 1771, 1757},
         {"volume 0"}},
        {"J37 on 1712: +3, +7 semitones, the note",
         {NoteWith(9, 'J', 0x37)},
         5,
         {1439, 1142, 1712, 1439, 1142},
         {}},
        {"F past period 0", {NoteWith(9, 'F', 0x20, 0x7B)}, 2, {}, {"stop 0"}},
        {"SC3", {NoteWith(9, 'S', 0xC3)}, 4, {}, {"cut 0"}},
        {"SD2", {NoteWith(9, 'S', 0xD2)}, 3, {}, {"start 0"}},
        {"Q03 retriggers every third tick",
         {NoteWith(9, 'Q', 0x03)},
         6,
         {},
         {"retrigger 0", "retrigger 0"}},
        {"T21", {NoteWith(9, 'T', 0x21)}, 1, {}, {"tempo"}},
        {"T20 is ignored", {NoteWith(9, 'T', 0x20)}, 1, {}, {}},
    };
    for (const Case& c : cases) {
        TestSong song;
        song.patterns = {c.cells};
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module, &RecordingDevice)) << c.name;
        PlayTicks(c.ticks);
        EXPECT_EQ(PitchesOf(0), c.pitches) << c.name;
        // Pitches are compared above and "row" comes from the sequencer's own progress, so both
        // are left out here.
        std::vector<std::string> others;
        for (const std::string& event : DeviceEvents) {
            if (event != "row" && event.rfind("pitch", 0) != 0) others.push_back(event);
        }
        EXPECT_EQ(others, c.otherEvents) << c.name;
    }
}

// A zero nibble keeps the remembered one: 05 turns 0x48 into 0x45, 30 turns that into 0x35, and 00
// keeps both. Speed 1 makes each tick parse the next row.
TEST(Effects, VibratoMemoryTakesNibblesSeparately) {
    TestSong song;
    song.speed = 1;
    song.patterns = {{NoteWith(9, 'H', 0x48),
                      {.row = 1, .effect = Fx('H'), .parameter = 0x05},
                      {.row = 2, .effect = Fx('H'), .parameter = 0x30},
                      {.row = 3, .effect = Fx('H'), .parameter = 0x00}}};
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    std::vector<uint32_t> memory = {ChannelState.vibratoMemory[0]};
    for (int row = 1; row <= 3; ++row) {
        PlayTick();
        memory.push_back(ChannelState.vibratoMemory[0]);
    }
    EXPECT_EQ(memory, (std::vector<uint32_t>{0x48, 0x45, 0x35, 0x35}));
}

TEST(Effects, RetriggerRestartsAndChangesVolume) {
    // The result of one retrigger from volume 40, indexed by the high nibble: 1 to 5 subtract 1,
    // 2, 4, 8 and 16, 6 takes two thirds and 7 half; 9 to 13 add the same amounts, 14 gives 3/2,
    // and 15 doubles to 80, held at 64. Nibbles 0 and 8 leave it alone.
    const std::array<uint8_t, 16> fromForty = {40, 39, 38, 36, 32, 24, 26, 20,
                                               40, 41, 42, 44, 48, 56, 60, 64};
    for (uint8_t x = 0; x < 16; ++x) {
        TestSong song;
        song.patterns = {{NoteWith(40, 'Q', static_cast<uint8_t>(x << 4 | 1))}};
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module));
        // A position that the song did not set, so that the 0 read after the tick proves a
        // restart.
        ChannelState.position[0] = 999;
        PlayTick();
        EXPECT_EQ(ChannelState.position[0], 0u) << +x;
        EXPECT_EQ(ChannelState.volume[0], fromForty[x]) << +x;
    }
    // QF3 doubles at every third tick, up to 64.
    TestSong song;
    // Long enough that all nine ticks fall within row 0.
    song.speed = 12;
    song.patterns = {{NoteWith(10, 'Q', 0xF3)}};
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    std::vector<uint32_t> volumes;
    for (int tick = 0; tick < 9; ++tick) {
        PlayTick();
        volumes.push_back(ChannelState.volume[0]);
    }
    EXPECT_EQ(volumes, (std::vector<uint32_t>{10, 10, 20, 20, 20, 40, 40, 40, 64}));
}

// SEx plays the row 1 + x times, so SE2 gives 3 x 6 = 18 ticks. Delays on two channels multiply: 2
// x 2 x 6 = 24, where adding them would give 18.
TEST(Effects, RowLengthFromSpeedAndPatternDelay) {
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        uint32_t ticks;
    };
    for (const Case& c : {
             Case{"speed 6", {}, 6},
             Case{"A03", {{.effect = Fx('A'), .parameter = 3}}, 3},
             Case{"A00 changes nothing", {{.effect = Fx('A'), .parameter = 0}}, 6},
             Case{"SE2", {{.effect = Fx('S'), .parameter = 0xE2}}, 18},
             Case{"SE1 on two channels",
                  {{.channel = 0, .effect = Fx('S'), .parameter = 0xE1},
                   {.channel = 1, .effect = Fx('S'), .parameter = 0xE1}},
                  24},
         }) {
        TestSong song;
        song.patterns = {c.cells};
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module));
        EXPECT_EQ(PlayUntilNextRow(), c.ticks) << c.name;
    }
}

// The tick rate is tempo x 2 / 5 and the pacing 22222 / rate, both rounded down: 0x21 is 33, so 66
// / 5 = 13 and 22222 / 13 = 1709. With 0x20 the song's initial tempo of 125 stays in force, hence
// 50 and 444.
TEST(Effects, TempoSetsTickRateAndPacing) {
    for (const auto& [parameter, rate, samples] : {std::tuple{0x20u, 50u, 444u},
                                                   {0x21u, 13u, 1709u},
                                                   {0x96u, 60u, 370u},
                                                   {0xFFu, 102u, 217u}}) {
        TestSong song;
        song.patterns = {{{.effect = Fx('T'), .parameter = static_cast<uint8_t>(parameter)}}};
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module));
        EXPECT_EQ(TickRate, rate) << parameter;
        EXPECT_EQ(SamplesPerTick, samples) << parameter;
    }
}

// SB2 on channel 1 returns to the start that channel 0 set, so the loop belongs to the song and
// not to a channel. Two returns play rows 4 to 7 three times in all.
TEST(Effects, PatternLoopRepeatsTheSection) {
    TestSong song;
    song.speed = 1;
    song.patterns = {{{.row = 4, .effect = Fx('S'), .parameter = 0xB0},
                      {.row = 7, .channel = 1, .effect = Fx('S'), .parameter = 0xB2},
                      {.row = 9, .effect = Fx('S'), .parameter = 0xB2}}};
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    // At speed 1 each tick plays the row that RowCounter names.
    std::vector<uint32_t> rows = {0};
    // Row 0 is listed beforehand because StartSong has already parsed it. RowCounter is read
    // before each tick, as it has moved on afterwards.
    for (int i = 0; i < 17; ++i) {
        rows.push_back(RowCounter);
        PlayTick();
    }
    EXPECT_EQ(rows, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 8, 9}));
    PlayTick();
    EXPECT_EQ(RowCounter, 11); // SB2 on row 9 without a new SB0 does nothing
}

} // namespace
} // namespace orv::test
