/*
 * Plays small songs through the sequencer without a sound card and reads the channel state between
 * ticks. StartSong loads the module and plays row 0; from then on PlayTick counts down the row's
 * ticks and reads the next row when they run out, so at speed 1 one call is one row. Position,
 * playing and VoiceUpdate are shared global state, which some tests overwrite between calls to see
 * whether the next row changes them.
 */
#include "sound/Sequencer.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// The high nibble of a note is its octave and the low one its semitone. Each octave halves the
// period: 0x00 gives 27392 and 0x40 a sixteenth of it, 1712. The period also falls as the
// instrument's middle C rate rises, so 16726 instead of 8363 gives 856.
TEST(Sequencer, NotesBecomePeriodsAndMixerSteps) {
    struct Case {
        uint8_t note;
        uint16_t middleC;
        uint32_t period, stepInteger, stepFraction;
    };
    for (const Case& c :
         {Case{0x40, 8363, 1712, 0, 1616362680}, Case{0x7B, 8363, 113, 5, 3013744264},
          Case{0x40, 16726, 856, 0, 3232725361}, Case{0x00, 8363, 27392, 0, 100889790},
          Case{0x41, 8363, 1616, 0, 1712227309}}) {
        TestSong song;
        song.instruments = {{.middleC = c.middleC}};
        song.patterns = {{{.note = c.note, .instrument = 1}}};
        BuiltModule module = BuildModule(song);
        ASSERT_TRUE(StartSong(module));
        EXPECT_EQ(ChannelState.period[0], c.period) << std::hex << +c.note;
        EXPECT_EQ(ChannelState.targetPeriod[0], c.period);
        // The step is sample bytes per output frame, split into a whole part and a fraction in
        // units of 2^-32. Note 0x40 plays at 8363 Hz: 8363 / 22222 = 0.3763, stored as 1616362680.
        // Note 0x7B plays at 126703 Hz, so its step is 5.70 and the whole part 5.
        EXPECT_EQ(ChannelState.stepInteger[0], c.stepInteger) << std::hex << +c.note;
        EXPECT_EQ(ChannelState.stepFraction[0], c.stepFraction) << std::hex << +c.note;
    }
}

// RowCounter names the row to be read next, so it is 1 while row 0 sounds. Five ticks leave it
// alone; the sixth reads row 1, raises it to 2 and sets FirstTick again.
TEST(Sequencer, RowsLastSpeedTicksAndTheFirstIsFlagged) {
    TestSong song;
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    EXPECT_TRUE(FirstTick);
    EXPECT_EQ(RowCounter, 1);
    for (uint32_t tick = 1; tick <= 6; ++tick) {
        PlayTick();
        EXPECT_EQ(FirstTick, tick == 6) << tick;
        EXPECT_EQ(RowCounter, tick == 6 ? 2 : 1) << tick;
    }
}

TEST(Sequencer, NoteAndInstrumentColumns) {
    TestSong song;
    song.speed = 1;
    song.instruments = {
        {.length = 1000, .volume = 30},
        {.length = 3000, .loopBegin = 10, .loopEnd = 2000, .volume = 50, .loop = true}};
    song.patterns = {{
        {.row = 0, .channel = 0, .note = 0x40, .instrument = 2},
        {.row = 0, .channel = 1, .note = 0x40, .instrument = 1, .volume = 12},
        {.row = 1, .channel = 0, .volume = 7},
        {.row = 2, .channel = 0, .note = 0x52},    // no instrument: instrument 2 again, volume kept
        {.row = 3, .channel = 0, .instrument = 1}, // no note: sample and volume, no restart
        {.row = 4, .channel = 0, .note = 254},
        {.row = 5, .channel = 0, .note = 0x4C, .instrument = 2}, // semitone 12 is no note
    }};
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    EXPECT_EQ(ChannelState.volume[0], 50);
    EXPECT_EQ(ChannelState.volume[1], 12); // the volume column wins over the default
    EXPECT_EQ(ChannelState.sample[0], module.samples[1]);
    EXPECT_EQ(ChannelState.length[0], 3000u);
    EXPECT_EQ(ChannelState.loopBegin[0], 10u);
    EXPECT_EQ(ChannelState.loopEnd[0], 2000u);
    EXPECT_EQ(ChannelState.VoiceUpdate[0], VoiceRestart | VoiceSetVolume);
    EXPECT_TRUE(ChannelState.playing[0]);

    PlayTick(); // row 1: volume only
    EXPECT_EQ(ChannelState.volume[0], 7);

    // An arbitrary position that only a restart would take back to 0. Clearing VoiceUpdate as well
    // makes the flags checked later come from the next row alone.
    ChannelState.position[0] = 900;
    ChannelState.VoiceUpdate[0] = 0;
    PlayTick(); // row 2
    EXPECT_EQ(ChannelState.volume[0], 7);
    EXPECT_EQ(ChannelState.sample[0], module.samples[1]);
    EXPECT_EQ(ChannelState.position[0], 0u);
    // Note 0x52 is semitone 2 one octave above octave 4: 1524 / 2 = 762.
    EXPECT_EQ(ChannelState.period[0], 1524u / 2);

    ChannelState.position[0] = 900;
    ChannelState.playing[0] = false;
    ChannelState.VoiceUpdate[0] = 0;
    // An instrument without a note swaps the sample and takes its default volume but leaves
    // position and period alone. It also sets a stopped channel playing again, with no restart
    // flag raised.
    PlayTick(); // row 3
    EXPECT_EQ(ChannelState.volume[0], 30);
    EXPECT_EQ(ChannelState.sample[0], module.samples[0]);
    EXPECT_EQ(ChannelState.length[0], 1000u);
    EXPECT_EQ(ChannelState.position[0], 900u);
    EXPECT_EQ(ChannelState.period[0], 762u);
    EXPECT_TRUE(ChannelState.playing[0]);
    EXPECT_EQ(ChannelState.VoiceUpdate[0], VoiceSetVolume);

    PlayTick(); // row 4: note cut
    EXPECT_FALSE(ChannelState.playing[0]);
    EXPECT_EQ(ChannelState.VoiceUpdate[0] & VoiceStop, VoiceStop);

    ChannelState.VoiceUpdate[0] = 0;
    PlayTick(); // row 5
    // The low nibble of 0x4C is 12, outside the semitones 0 to 11, so the period stays and nothing
    // restarts. The instrument column still counts and sets the volume flag.
    EXPECT_EQ(ChannelState.period[0], 762u);
    EXPECT_EQ(ChannelState.VoiceUpdate[0], VoiceSetVolume);
}

// With effect G the note 0x42 sets only the target, 1524; period and position go on from the old
// note, and the volume column still applies. A row of one tick leaves no later tick to slide on,
// so the period is still exactly 1712.
TEST(Sequencer, TonePortamentoNoteOnlySetsTheTarget) {
    TestSong song;
    song.speed = 1;
    song.patterns = {{
        {.row = 0, .note = 0x40, .instrument = 1},
        {.row = 1, .note = 0x42, .instrument = 1, .volume = 10, .effect = Fx('G'), .parameter = 1},
        {.row = 2, .note = 0x42, .effect = Fx('L')},
    }};
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    ChannelState.position[0] = 700;
    ChannelState.VoiceUpdate[0] = 0;
    PlayTick();
    EXPECT_EQ(ChannelState.targetPeriod[0], 1524u);
    EXPECT_EQ(ChannelState.period[0], 1712u);
    EXPECT_EQ(ChannelState.position[0], 700u);
    EXPECT_EQ(ChannelState.VoiceUpdate[0], VoiceSetVolume);
    PlayTick(); // L is no tone-portamento note: the note starts
    EXPECT_EQ(ChannelState.period[0], 1524u);
    EXPECT_EQ(ChannelState.position[0], 0u);
}

// Which pattern each row was read from, as (pattern, row) pairs.
std::vector<std::pair<uint32_t, uint32_t>> PlayedRows(const BuiltModule& module, uint32_t rows) {
    std::vector<std::pair<uint32_t, uint32_t>> played;
    for (uint32_t i = 0; i < rows; ++i) {
        uint32_t pattern = 0;
        // Takes the last pattern that starts at or before the read position, which relies on the
        // patterns lying in the image in ascending order.
        for (uint32_t p = 0; p < module.patterns.size(); ++p) {
            if (PatternPosition >= module.patterns[p]) pattern = p;
        }
        played.emplace_back(pattern, RowCounter);
        PlayUntilNextRow();
    }
    return played;
}

TEST(Sequencer, OrderListLoopsForEver) {
    TestSong song;
    song.speed = 1;
    song.orders = {3, 254, 5, 255};
    song.patterns.assign(6, {});
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    const auto played = PlayedRows(module, 64 * 5);
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t pattern = i % 2 == 0 ? 3 : 5;
        EXPECT_EQ(played[64 * i], std::pair(pattern, 1u)) << i;
        EXPECT_EQ(played[64 * i + 62], std::pair(pattern, 63u)) << i;
        // Reading row 63 already moves the position to the next order's pattern and the counter to
        // 0. The patterns used are 3 and 5, so 8 - pattern names the other one.
        EXPECT_EQ(played[64 * i + 63], std::pair(8 - pattern, 0u)) << i;
    }
}

// The break sits on channel 2, so effects that move the song are not tied to the first channel.
// Its parameter 0x32 selects no row: pattern 1 still begins at row 0. Order entry 2 is not
// reached, because the jump goes back to entry 0 first.
TEST(Sequencer, PatternBreakAndJumpStartRowZeroOfTheNextPattern) {
    TestSong song;
    song.speed = 2;
    song.orders = {0, 1, 2, 255};
    song.patterns = {{{.row = 10, .channel = 2, .effect = Fx('C'), .parameter = 0x32}},
                     {{.row = 3, .effect = Fx('B'), .parameter = 0}},
                     {}};
    BuiltModule module = BuildModule(song);
    ASSERT_TRUE(StartSong(module));
    const auto played = PlayedRows(module, 16);
    // After row 10 the break moves on to row 0 of pattern 1; after its row 3 the jump to entry 0.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0, 1}, {0, 2},  {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8},
        {0, 9}, {0, 10}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 0}, {0, 1}};
    EXPECT_EQ(played, expected);
}

} // namespace
} // namespace orv::test
