// The Sound Blaster back end: its tables, the mixer's stepping, loops and ends, the fill split at
// ticks, the refill from the DMA position, and the whole path through the virtual card.
#include "sound/SoundBlasterDriver.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/MixTables.h"
#include "sound/Mixer.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "support/CaptureSink.h"
#include "support/MachineFixture.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv::test {
namespace {

// Where the default TestMachine has its Sound Blaster; SoundInit at another port, such as 0x240,
// fails.
constexpr uint16_t Base = 0x220;
constexpr uint8_t Irq = 7;

// Gives each test a fresh virtual machine whose audio ends in `sink`, and puts the global driver
// state back to a known start. A test calls Load, then either SoundStart and Play for the whole
// path, or Fill and the mixer functions directly. The module is a member because the player reads
// samples through a pointer into its image after Load has returned.
class SoundBlasterDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPlayer();
        SoundDriverState = {};
        Amplification = 48;
        FillPosition = 0;
        // One back end serves both cards; the card number passed to SoundInit selects which entry
        // is used.
        CardBackends[SoundBlasterCard] = CardBackends[SoundBlasterProCard] = &SoundBlasterBackend;
        m->audio = &sink;
        EnableInterrupts();
    }
    void TearDown() override { SoundStop(); }

    // SoundInit and SoundLoadModule as the start-up code makes them.
    void Load(uint8_t card, const TestSong& song) {
        // Rate index 6 is 22222 Hz. A failing ASSERT leaves only this helper, not the test that
        // called it, so later failures in the same test may merely follow from it.
        module = BuildModule(song);
        ASSERT_TRUE(SoundInit(card, 6, Irq, Base));
        ASSERT_TRUE(SoundLoadModule(module.image.data()));
    }
    // Runs the machine for `seconds` of virtual time, servicing the sound 50 times a second.
    void Play(double seconds) {
        // At 22222 bytes a second a step uses about 444 bytes of the 4096-byte ring, so the refill
        // stays well ahead of being lapped by the card.
        const auto steps = static_cast<uint32_t>(seconds * 50);
        for (uint32_t i = 0; i < steps; ++i) {
            m->AdvanceTo(m->scheduler.Now() + PitHz / 50);
            SoundService();
        }
    }
    uint16_t DmaPosition() {
        PortOut8(0x0C, 0);
        const uint8_t low = PortIn8(0x02);
        return static_cast<uint16_t>((low | PortIn8(0x02) << 8) - DmaBufferPhysical);
    }
    void SetDmaAddress(uint32_t offset) {
        const uint32_t address = DmaBufferPhysical + offset;
        // A write to port 0x0C resets the DMA controller's byte pointer, so the next two writes to
        // 0x02 are taken as low byte, then high byte. Without it an odd number of earlier accesses
        // would swap them.
        PortOut8(0x0C, 0);
        PortOut8(0x02, static_cast<uint8_t>(address));
        PortOut8(0x02, static_cast<uint8_t>(address >> 8));
    }

    TestMachine m;
    CaptureSink sink;
    BuiltModule module;
};

TEST_F(SoundBlasterDriver, RateAndTimeConstantTablesAgree) {
    for (auto [index, rate, constant] :
         {std::tuple{0, 10000, 156}, {6, 22222, 211}, {9, 27778, 220}, {17, 43478, 233}}) {
        EXPECT_EQ(RateTable[index], rate);
        EXPECT_EQ(TimeConstantTable[index], constant);
    }
    // A time constant c makes the card play 1000000 / (256 - c) bytes a second: 211 gives 1000000
    // / 45 = 22222.
    for (uint32_t i = 0; i < RateCount; ++i)
        EXPECT_NEAR(1e6 / (256 - TimeConstantTable[i]), RateTable[i], 1.0) << i;
}

// An entry is (s - 128) x v / 64. For v = 33 and s = 1 that is -127 x 33 / 64 = -65.5, stored as
// -65; rounding down would give -66 and make negative swings larger than positive ones.
TEST_F(SoundBlasterDriver, VolumeTableScalesAroundTheMiddleTruncatingTowardZero) {
    Load(SoundBlasterCard, TestSong{});
    for (auto [v, s, word] : {std::tuple{64, 0, -128},
                              {64, 255, 127},
                              {0, 0, 0},
                              {33, 255, 65},
                              {33, 1, -65},
                              {1, 64, -1},
                              {1, 192, 1}}) {
        EXPECT_EQ(VolumeTable[v * 256 + s], word) << v << " " << s;
    }
}

// Index 1024 is silence and maps to 128. The higher the amplification, the sooner the output is
// held at its ends: at 48 it reaches 255 at 1364, at 72 already at 1250. Settings are limited to
// 16 to 72, and at 16 the slope just spans the whole table, 0 to 2047.
TEST_F(SoundBlasterDriver, ClipTableFollowsTheAmplification) {
    Load(SoundBlasterCard, TestSong{});
    struct Case {
        uint8_t amplification;
        std::vector<std::pair<uint32_t, uint8_t>> entries;
    };
    for (const Case& c :
         {Case{48,
               {{682, 0}, {683, 0}, {896, 79}, {1024, 128}, {1151, 175}, {1364, 255}, {1365, 255}}},
          Case{10, {{0, 0}, {8, 1}, {1024, 128}, {2047, 255}}}, // taken as 16: never clips
          Case{200, {{795, 0}, {796, 0}, {1024, 128}, {1250, 255}, {1251, 255}}}}) { // as 72
        SoundSetAmplify(c.amplification);
        for (auto [index, value] : c.entries)
            EXPECT_EQ(ClipTable[index], value) << +c.amplification << " at " << index;
    }
}

TEST_F(SoundBlasterDriver, SamplesPerTickFollowsTheOutputRate) {
    Load(SoundBlasterCard, TestSong{});
    SoundStart();
    EXPECT_EQ(MixRate, 22222);
    EXPECT_EQ(SamplesPerTick, 444u);

    SoundStop();
    // The second half reuses the same machine, so the global state must be taken back by hand
    // before a stereo load.
    SetUp();
    Load(SoundBlasterCard | StereoRequest, TestSong{});
    SoundStart();
    // Stereo spends two bytes on a frame, so 22222 bytes a second carry 11111 frames, and a tick
    // at 50 Hz shrinks from 444 frames to 222.
    EXPECT_EQ(MixRate, 11111);
    EXPECT_EQ(SamplesPerTick, 222u);
    EXPECT_EQ(m->soundBlaster->ByteRate(), 22222u) << "the DSP still plays 22222 bytes a second";
}

// SoundInit takes no machine argument and works on the one built last, so constructing a further
// TestMachine swaps the hardware under it. The limits are tested at their edge: one byte less than
// the work area, and RateCount, the first index past the rate table.
TEST_F(SoundBlasterDriver, InitFailsWithoutADspOrWithoutMemory) {
    MachineConfig noCard;
    noCard.soundBlaster.reset();
    TestMachine bare(noCard);
    EXPECT_FALSE(SoundInit(SoundBlasterCard, 6, Irq, Base));

    MachineConfig small;
    small.extendedLimit = WorkAreaBytes - 1;
    TestMachine tight(small);
    EXPECT_FALSE(SoundInit(SoundBlasterCard, 6, Irq, Base));

    TestMachine other;
    EXPECT_FALSE(SoundInit(SoundBlasterCard, 6, Irq, 0x240)) << "no card at that port";
    EXPECT_FALSE(SoundInit(SoundBlasterCard, RateCount, Irq, Base));
    EXPECT_TRUE(SoundInit(SoundBlasterProCard, 6, Irq, Base));
}

// The DMA address counter is 16 bits wide and would wrap inside a 64 KB page. A ring at 0x1F000
// ends exactly at 0x20000 and fits; at 0x1F010 it would cross, so it moves up by a whole RingBytes
// to 0x20010. The block must therefore have room for two rings.
TEST_F(SoundBlasterDriver, RingNeverCrossesA64KPage) {
    EXPECT_EQ(RingOffsetInBlock(0x12000), 0u);
    EXPECT_EQ(RingOffsetInBlock(0x1F000), 0u);
    EXPECT_EQ(RingOffsetInBlock(0x1F010), RingBytes);
    EXPECT_EQ(RingOffsetInBlock(0x1FFF0), RingBytes);
}

// A channel set up by hand on a ramp sample (byte i is i mod 256) at full volume.
class OneChannel : public SoundBlasterDriver {
  protected:
    void SetUp() override {
        SoundBlasterDriver::SetUp();
        Load(SoundBlasterCard, TestSong{});
        samples.resize(8192);
        for (uint32_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i);
        // Must follow Load, which points the player at the built module. From here on sample
        // offset 0 is the start of the ramp.
        LoadedModule = samples.data();
        ChannelCount = 1;
        ChannelFields& ch = ChannelState;
        ch.enabled[0] = ch.playing[0] = true;
        ch.volume[0] = 64;
        ch.sample[0] = 0;
        SamplesPerTick = SamplesToTick = 10000; // no tick inside these fills
        // Channels are added to what the buffer holds, so it has to start at silence for a direct
        // call of the mixer.
        std::fill(MixBuffer, MixBuffer + RingBytes, MixSilence);
    }
    // The step in sample bytes per frame: `integer` whole bytes plus `fraction` x 2^-32, so
    // 0x40000000 adds a quarter.
    void Step(uint32_t integer, uint32_t fraction) {
        ChannelState.stepInteger[0] = integer;
        ChannelState.stepFraction[0] = fraction;
    }
    std::vector<uint8_t> samples;
};

TEST_F(OneChannel, ALoopingSampleWrapsAfterTheEstimatedRun) {
    ChannelFields& ch = ChannelState;
    ch.length[0] = 2000;
    ch.loopBegin[0] = 0;
    ch.loopEnd[0] = 1000;
    ch.position[0] = 990;
    Step(1, 0x40000000); // 1.25
    MixChannel(0, 138, 0);
    // 138 frames of 1.25 lead from 990 to 1162.5; taking off the loop length of 1000 leaves 162
    // and a half, the half being fraction 0x80000000.
    EXPECT_EQ(ch.position[0], 162u);
    EXPECT_EQ(ch.fraction[0], 0x80000000u);
    EXPECT_TRUE(MixerFlags.sampleLoops);
    EXPECT_FALSE(MixerFlags.sampleEnded);
    // Each frame takes the byte before the position advances, past the loop end before the wrap.
    for (uint32_t k : {0u, 1u, 8u, 137u}) {
        uint32_t at = 990 + k * 5 / 4;
        // At volume 64 the table passes the byte through unscaled, so the word is silence plus
        // byte - 128. Frame 137 reads byte 1161, well past the loop end at 1000.
        EXPECT_EQ(MixBuffer[k], MixSilence + static_cast<uint8_t>(at) - 128) << k;
    }
    EXPECT_EQ(MixBuffer[138], MixSilence);
}

TEST_F(OneChannel, ANonLoopingSampleEndsAfterItsRun) {
    ChannelFields& ch = ChannelState;
    ch.length[0] = 1000;
    ch.position[0] = 990;
    Step(0, 0x80000000); // 0.5
    MixAllChannels(444, 0);
    // 990 + 444 x 0.5 = 1212. The end is checked once the run is mixed, not for each frame, so
    // bytes after the sample's length are heard; here they simply continue the ramp.
    EXPECT_EQ(ch.position[0], 1212u) << "all 444 frames mixed, reading past the end";
    EXPECT_EQ(MixBuffer[443], MixSilence + static_cast<uint8_t>(990 + 221) - 128);
    EXPECT_TRUE(MixerFlags.sampleEnded);
    EXPECT_FALSE(ch.playing[0]);

    ch.playing[0] = true;
    ch.position[0] = 5000; // beyond the end (a sample offset): nothing is read
    std::fill(MixBuffer, MixBuffer + RingBytes, MixSilence);
    MixAllChannels(444, 0);
    EXPECT_FALSE(ch.playing[0]);
    EXPECT_TRUE(std::all_of(MixBuffer, MixBuffer + 444, [](int16_t w) { return w == MixSilence; }));
}

// Fill must clear `playing` as well as stay silent. The channel has a valid sample and step, so
// only the disabled flag can be what keeps it quiet.
TEST_F(OneChannel, ADisabledChannelIsNeverHeard) {
    ChannelState.enabled[0] = false;
    ChannelState.length[0] = 4000;
    Step(1, 0);
    Fill(0, 400);
    EXPECT_FALSE(ChannelState.playing[0]);
    EXPECT_TRUE(std::all_of(DmaBuffer, DmaBuffer + 400, [](uint8_t b) { return b == 128; }));
}

TEST_F(OneChannel, LongRunsAreMixedInChunksThatContinueEachOther) {
    ChannelState.length[0] = 8000;
    Step(1, 0);
    MixAllChannels(3000, 0);
    EXPECT_EQ(ChannelState.position[0], 3000u);
    // A frame lost or repeated where two chunks meet would shift the ramp from there on, so checks
    // around 1024, at 2048 and on the last frame reveal it.
    for (uint32_t k : {1023u, 1024u, 2048u, 2999u})
        EXPECT_EQ(MixBuffer[k], MixSilence + static_cast<uint8_t>(k) - 128) << k;
}

TEST_F(OneChannel, StereoPutsEachSideInItsWordsAndSpreadsItIntoTheOther) {
    SoundDriverState.stereo = true;
    ChannelState.length[0] = 4000;
    ChannelState.right[0] = false;
    ChannelState.position[0] = 128 + 40; // byte 168: +40
    // A step of 0 holds the channel on one byte, so all four frames of the 8-byte fill carry the
    // same value and the sums can be worked out by hand.
    Step(0, 0);
    Fill(0, 8);
    EXPECT_EQ(MixBuffer[0], MixSilence + 40);
    // The mix buffer holds the left side in even words and the right in odd ones, still apart. The
    // spreading happens only on the way to the DMA buffer.
    EXPECT_EQ(MixBuffer[1], MixSilence);
    EXPECT_EQ(DmaBuffer[0], ClipTable[MixSilence + 50]); // (5 x 40 + 0) >> 2
    EXPECT_EQ(DmaBuffer[1], ClipTable[MixSilence + 20]); // (0 + 2 x 40) >> 2
    EXPECT_EQ(DmaBuffer[6], DmaBuffer[0]);
}

// 32 channels at +127 add up to 4064, index 5088 in a table that ends at 2047; at -128 they reach
// -3072. Without the hold the lookup would leave the table. On the ramp the position is also the
// byte's value, which is how the loop selects the extremes.
TEST_F(OneChannel, SumsBeyondTheClipTableAreHeldAtItsEnds) {
    ChannelCount = 32;
    for (auto [byte, expected] : {std::pair{255, 255}, {0, 0}}) {
        for (uint8_t c = 0; c < 32; ++c) {
            ChannelState.enabled[c] = ChannelState.playing[c] = true;
            ChannelState.volume[c] = 64;
            ChannelState.length[c] = 4000;
            ChannelState.position[c] = static_cast<uint32_t>(byte);
        }
        Fill(0, 4);
        EXPECT_EQ(DmaBuffer[0], expected) << "32 channels at byte " << byte;
    }
}

TEST_F(SoundBlasterDriver, FillRunsTheTickExactlyWhereItFalls) {
    // Speed 1: every tick is a row; the note on row 1 must start on the frame after the tick.
    TestSong song;
    song.speed = 1;
    song.patterns = {{Cell{.row = 1, .channel = 0, .note = 0x40, .instrument = 1}}};
    Load(SoundBlasterCard, song);
    PlayRow();
    PacingReset();
    // Set last, so that the tick falls 100 frames into the fill whatever the pacing held before.
    // The remaining 300 frames then come off the next tick's 444, leaving 144.
    SamplesToTick = 100;
    Fill(0, 400);
    EXPECT_EQ(SamplesToTick, 444u - 300u);
    EXPECT_TRUE(std::all_of(DmaBuffer, DmaBuffer + 100, [](uint8_t b) { return b == 128; }));
    EXPECT_NE(DmaBuffer[100], 128) << "the note sounds from the first frame after the tick";
}

TEST_F(SoundBlasterDriver, RefillMixesUpToTheDmaPositionRoundedDownToFour) {
    Load(SoundBlasterCard, TestSong{});
    SoundStart();
    // 0x11 is a marker: silence is written as 128, so a byte still holding 0x11 was not touched by
    // the refill.
    std::fill(DmaBuffer, DmaBuffer + RingBytes, 0x11);
    SetDmaAddress(0x0FFE);
    SoundService();
    // 0x0FFE rounds down to 0x0FFC. The bytes between are left for the next refill, which starts
    // from this position.
    EXPECT_EQ(FillPosition, 0x0FFCu);
    EXPECT_EQ(DmaBuffer[0x0FFB], 128);
    EXPECT_EQ(DmaBuffer[0x0FFC], 0x11);
}

TEST_F(SoundBlasterDriver, RefillPastTheRingEndFillsToTheEndThenFromTheStart) {
    Load(SoundBlasterCard, TestSong{});
    SoundStart();
    FillPosition = 3000;
    const uint32_t before = SamplesToTick;
    std::fill(DmaBuffer, DmaBuffer + RingBytes, 0x11);
    SetDmaAddress(500);
    // The DMA position, 500, is behind the fill position, 3000, so the refill runs in two parts:
    // 3000 to 4095, then 0 to 499.
    SoundService();
    EXPECT_EQ(FillPosition, 500u);
    EXPECT_EQ(DmaBuffer[2999], 0x11);
    EXPECT_EQ(DmaBuffer[3000], 128);
    EXPECT_EQ(DmaBuffer[4095], 128);
    EXPECT_EQ(DmaBuffer[499], 128);
    EXPECT_EQ(DmaBuffer[500], 0x11);
    // 1776 is the first multiple of 444 above the 1596 frames mixed, which keeps the unsigned
    // subtraction from passing below zero. With 444 before, the result is 180 frames to the next
    // tick.
    EXPECT_EQ((before + 444 * 4 - 1596) % 444, SamplesToTick % 444) << "1096 + 500 frames mixed";
}

// The whole path: driver, DMA, DSP, machine clock and audio sink. Notes every 4 rows at speed 3
// must start every 4 x 3 x SamplesPerTick output frames, exactly.
struct Onsets {
    // Indices of output frames, not of single samples, which come in left and right pairs.
    // `firstValue` is the left sample at the first onset.
    std::vector<size_t> frames;
    int16_t firstValue = 0;
};
// A note starts where sound follows a stretch of silence (the test sample crosses the middle
// only for a frame or two at a time).
Onsets FindOnsets(const CaptureSink& sink) {
    constexpr size_t Stretch = 100;
    Onsets found;
    // Starts as if silence had gone before, so a note on frame 0 counts as an onset.
    size_t silentFrames = Stretch;
    for (size_t i = 0; i < sink.Frames(); ++i) {
        const int16_t v = sink.samples[2 * i];
        if (v != 0 && silentFrames >= Stretch) {
            if (found.frames.empty()) found.firstValue = v;
            found.frames.push_back(i);
        }
        silentFrames = v == 0 ? silentFrames + 1 : 0;
    }
    return found;
}

TestSong PulseSong() {
    TestSong song;
    song.speed = 3;
    song.channels = {0};
    // At note 0x40 and 22222 Hz the 1000 bytes last about 2657 frames, half of the 5328 between
    // notes. The silence left over is far longer than the 100 frames FindOnsets needs.
    song.instruments = {TestInstrument{.length = 1000, .volume = 48}};
    std::vector<Cell> cells;
    for (uint8_t row = 0; row < 64; row += 4)
        cells.push_back(Cell{.row = row, .channel = 0, .note = 0x40, .instrument = 1});
    song.patterns = {cells};
    return song;
}

TEST_F(SoundBlasterDriver, SoundBlasterPlaysRowsAtTheSequencersPace) {
    Load(SoundBlasterCard, PulseSong());
    SoundStart();
    Play(2.0);
    ASSERT_EQ(sink.rates.front(), 22222u);
    Onsets onsets = FindOnsets(sink);
    ASSERT_GE(onsets.frames.size(), 7u);
    // Four rows of three ticks make 5328 frames. The comparison is exact because ticks are counted
    // in mixed frames; how the refills divide the output must not move a note.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(onsets.frames[i], i * 4 * 3 * 444) << i;
    // The sample's first byte, 96, at volume 48: word 1024 - 24 through the clip table.
    EXPECT_EQ(onsets.firstValue, (ClipTable[1000] - 128) * 256);
}

// The bytes per second are unchanged but a frame takes two, so a tick has 222 frames and the notes
// lie 2664 apart, the same time as in mono.
TEST_F(SoundBlasterDriver, SoundBlasterProPlaysTheSameRowsInStereoAtHalfTheFrameRate) {
    Load(SoundBlasterProCard | StereoRequest, PulseSong());
    SoundStart();
    Play(2.0);
    ASSERT_EQ(sink.rates.front(), 11111u);
    Onsets onsets = FindOnsets(sink);
    ASSERT_GE(onsets.frames.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(onsets.frames[i], i * 4 * 3 * 222) << i;
    // Channel 0 is on the left: the right side hears two fifths as much of it.
    const size_t f = onsets.frames[1];
    // The first byte gives a word of -24, which spreads to (5 x -24) >> 2 = -30 on the left and (2
    // x -24) >> 2 = -12 on the right.
    EXPECT_LT(std::abs(sink.samples[2 * f + 1]), std::abs(sink.samples[2 * f]));
}

TEST_F(SoundBlasterDriver, StopSilencesTheCardAndSlowsItsClock) {
    Load(SoundBlasterCard, PulseSong());
    SoundStart();
    Play(0.5);
    SoundStop();
    // 10000 is entry 0 of the rate table.
    EXPECT_EQ(m->soundBlaster->ByteRate(), 10000u);
    const size_t before = sink.Frames();
    Play(0.2);
    // The card goes on delivering frames after the stop. Without this check the next one would
    // also pass on an empty range.
    ASSERT_GT(sink.Frames(), before);
    EXPECT_TRUE(std::all_of(sink.samples.begin() + 2 * before, sink.samples.end(),
                            [](int16_t s) { return s == 0; }));
}

} // namespace
} // namespace orv::test
