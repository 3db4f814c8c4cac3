// The UltraSound driver on the virtual GF1: timer counts, ramps, frequencies, the sample upload
// with its alignment, pans, the four-pass voice update, the interrupt parity and stop.
#include "sound/UltraSound.h"
#include "platform/Platform.h"
#include "sound/DriverState.h"
#include "sound/GusRegisters.h"
#include "sound/GusUpload.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "support/MachineFixture.h"
#include "tests/sound/ModuleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv::test {
namespace {

// Keeps all the card's output in memory. Frame n has its left sample at index 2n and its right one
// at 2n + 1.
struct Capture : AudioSink {
    std::vector<int16_t> samples; // left, right interleaved
    void Write(const int16_t* interleaved, uint32_t frames, uint32_t) override {
        samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
    }
    // Also true when nothing has been captured, so a check for silence means something only after
    // time has been played.
    bool Silent() const {
        return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
    }
};

class UltraSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetPlayer();
        SoundDriverState = {};
        // With the parity at 0 the first timer interrupt runs a tick and the second does not; the
        // timing in the tests below counts on this.
        GusIrqParity = 0;
        GusSampleStart.fill(0);
        CardBackends[UltraSoundCard] = &UltraSoundBackend;
        m->audio = &capture;
        ASSERT_TRUE(SoundInit(UltraSoundCard, 6, 11, 0x240));
    }
    // Runs while the machine, the sink and the module still exist, so no interrupt can play from a
    // module that is gone. A stop without a start does nothing.
    void TearDown() override { SoundStop(); }

    // Loads the song as the program does; the module must stay alive while it plays.
    void Load(const TestSong& song) {
        module = BuildModule(song);
        ASSERT_TRUE(SoundLoadModule(module.image.data()));
    }
    // Converts seconds to PIT clocks and lets the machine run that long. The GF1 is then brought
    // up to the same moment, so its registers and the captured samples are current when a test
    // reads them.
    void PlayFor(double seconds) {
        m->AdvanceTo(m->scheduler.Now() + static_cast<uint64_t>(seconds * PitHz));
        m->gf1.CatchUp();
    }

    TestMachine m;
    Capture capture;
    BuiltModule module;
};

TEST_F(UltraSoundTest, InitLeavesSixteenQuietVoicesAndNoTimer) {
    EXPECT_EQ(m->gf1.ActiveVoices(), 16u);
    for (uint8_t v = 0; v < 32; ++v) {
        // The two low control bits are the voice's stop bits; both are set on a voice at rest.
        EXPECT_EQ(m->gf1.Voice(v).control & 3, 3) << "voice " << int(v);
        // The chip keeps the top twelve bits of the volume register, so the table's silent value
        // 0x1770 reads back as 0x177. Voices 16 and up are left at 0.
        EXPECT_EQ(m->gf1.Voice(v).volume, v < 16 ? 0x177 : 0) << "voice " << int(v);
    }
    uint16_t masks = m->pic.Masks();
    PlayFor(0.1);
    EXPECT_EQ(m->pic.Masks(), masks);
    EXPECT_EQ(m->pic.InService(), 0);
    EXPECT_EQ(PortIn8(0x246) & GusTimer1Status, 0) << "no timer interrupt is pending";
}

// The timer counts up in steps of 80 us and interrupts twice per tick, so the register holds 255 -
// 12500 div (2 x rate). For 50 that is 255 - 125 = 130, for 60 it is 255 - 104 = 151.
TEST_F(UltraSoundTest, TimerCountFollowsTickRate) {
    struct Case {
        uint32_t rate;
        uint8_t count;
    };
    // 12500 div (2 x 13) = 480 does not fit: the register keeps 255 - 480 mod 256.
    for (Case c : {Case{50, 130}, Case{60, 151}, Case{13, 31}, Case{102, 194}}) {
        GusStartTimer(c.rate);
        EXPECT_EQ(m->gf1.Timer1Count(), c.count) << "TickRate " << c.rate;
    }
    // The timer was started directly and not through SoundStart, so the test switches it off
    // itself.
    GusWrite8(GusReg::TimerControl, 0);
}

// The start register takes the lower high byte and the end register the higher one, whichever way
// the volume moves; only the direction bit tells a fall from a rise. Going from 0xEF40 to 0x1770
// thus gives 0x17, 0xEF and GusRampDown.
TEST_F(UltraSoundTest, VolumeRampRunsBetweenHighBytesInTheRightDirection) {
    struct Case {
        uint16_t from, to;
        uint8_t start, end, control;
    };
    for (Case c :
         {Case{0xEF40, 0x1770, 0x17, 0xEF, GusRampDown}, // volume 64 to 0
          Case{0x1770, 0xEF40, 0x17, 0xEF, 0x00}, Case{0xC050, 0xD080, 0xC0, 0xD0, 0x00}}) {
        GusSelectVoice(2);
        GusWrite16(GusReg::Volume, c.from);
        GusRampVolume(2, c.to);
        const Gf1Voice& v = m->gf1.Voice(2);
        EXPECT_EQ(v.rampStart, c.start);
        EXPECT_EQ(v.rampEnd, c.end);
        EXPECT_EQ(v.rampRate, GusRampRate);
        EXPECT_EQ(v.rampControl, c.control);
    }
    // Table values 0xE8C0 (volume 49) and 0xE848 (48) share their high byte: no ramp starts.
    GusSelectVoice(2);
    // The ramp registers hold high bytes only, so a step from 0xE8C0 to 0xE848 would run from 0xE8
    // to 0xE8. The ramp stays stopped and the volume keeps its old value, 0xE8C in twelve bits.
    GusWrite16(GusReg::Volume, GusVolumeTable[49]);
    GusRampVolume(2, GusVolumeTable[48]);
    EXPECT_EQ(m->gf1.Voice(2).rampControl & 3, 3);
    EXPECT_EQ(m->gf1.Voice(2).volume, 0xE8C);
}

// The frequency control is inversely proportional to the period: 1712 x 217 = 371504 and 113 x
// 3290 = 371770 differ only through rounding to whole register values.
TEST_F(UltraSoundTest, FrequencyControlFromPeriod) {
    GusSetFrequency(5, 1712);
    EXPECT_EQ(m->gf1.Voice(5).frequency, 217);
    GusSetFrequency(5, 0);
    EXPECT_EQ(m->gf1.Voice(5).frequency, 217) << "period 0 leaves the register alone";
    GusSetFrequency(5, 113); // B-7
    EXPECT_EQ(m->gf1.Voice(5).frequency, 3290);
}

TEST_F(UltraSoundTest, UploadInvertsSamplesAddsTailAndAlignsTo32) {
    TestSong song;
    song.instruments = {
        TestInstrument{.length = 1000}, TestInstrument{.length = 0},
        TestInstrument{.length = 300, .loopBegin = 100, .loopEnd = 250, .loop = true},
        TestInstrument{.length = 64, .loopBegin = 10, .loopEnd = 10, .loop = true}};
    Load(song);
    // 1000 + 512 = 1512, next multiple of 32 above it 1536; the empty one moves on to 1568.
    EXPECT_EQ(GusSampleStart[0], 0u);
    // An empty instrument takes up space on the card but its start is not written, so the 0 from
    // the fixture remains.
    EXPECT_EQ(GusSampleStart[1], 0u);
    EXPECT_EQ(GusSampleStart[2], 1568u);
    EXPECT_EQ(GusSampleStart[3], 2400u); // 1568 + 812 = 2380, up to 2400
    EXPECT_EQ(GusVoiceMode[0], GusOneShotMode);
    EXPECT_EQ(GusLoopEnd[0], 1000u);
    EXPECT_EQ(GusVoiceMode[2], GusLoopMode);
    // Loop points are card addresses: 1568 + 100 = 1668 and 1568 + 250 = 1818.
    EXPECT_EQ(GusLoopStart[2], 1668u);
    EXPECT_EQ(GusLoopEnd[2], 1818u);
    EXPECT_EQ(GusVoiceMode[3], GusOneShotMode) << "a loop of no length plays once";
    EXPECT_EQ(GusLoopStart[3], 2410u);
    // Played once, the voice ends at the sample's full length, 2400 + 64, and not at the loop end
    // it was given.
    EXPECT_EQ(GusLoopEnd[3], 2464u);
    const uint8_t* card = m->gf1.Memory();
    // The 512 tail bytes are those that follow the sample in the module image. Flipping the top
    // bit turns unsigned samples into signed ones.
    for (uint32_t i = 0; i < 1000 + 512; ++i)
        ASSERT_EQ(card[i], module.image[module.samples[0] + i] ^ 0x80) << "byte " << i;
    for (uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(card[1568 + i], module.image[module.samples[2] + i] ^ 0x80) << "byte " << i;
}

TEST_F(UltraSoundTest, PansFollowChannelSidesWithVoiceSixInTheMiddle) {
    TestSong song;
    song.channels = {0, 8, 1, 9, 138, 130, 15, 7};
    Load(song);
    // Bit 3 of the channel byte chooses right (12) over left (3), and bit 7 has no say: 138 is 128
    // + 10 and goes right, 130 is 128 + 2 and goes left. Voice 6 gets the middle, 7, although its
    // byte 15 would put it on the right.
    const uint8_t expected[] = {3, 12, 3, 12, 12, 3, 7, 3, 3};
    for (uint8_t v = 0; v < std::size(expected); ++v)
        EXPECT_EQ(m->gf1.Voice(v).pan, expected[v]) << "voice " << int(v);
}

TEST_F(UltraSoundTest, SampleOffsetStartsTheVoiceThatFarIntoItsSample) {
    TestSong song;
    // Two long instruments put the third at card address 131072 (65512 rounds up to 65536).
    song.instruments = {TestInstrument{.length = 65000}, TestInstrument{.length = 65000},
                        TestInstrument{.length = 8000}};
    song.patterns = {{Cell{.note = 0x40, .instrument = 3, .effect = Fx('O'), .parameter = 0x10}}};
    Load(song);
    ASSERT_EQ(GusSampleStart[2], 131072u);
    SoundStart();
    // The offset parameter counts blocks of 256 bytes: 131072 + 0x10 x 256 = 135168. Voice
    // addresses carry nine fraction bits, hence the shift. The end below is still measured from
    // the sample's start.
    EXPECT_EQ(m->gf1.Voice(0).address, 135168u << 9);
    EXPECT_EQ(m->gf1.Voice(0).loopEnd, (131072u + 8000) << 9);
    EXPECT_EQ(m->gf1.Voice(0).control, GusOneShotMode);
}

TEST_F(UltraSoundTest, NewNoteIsStoppedRepointedAndRampedToItsVolume) {
    TestSong song;
    song.speed = 2;
    song.instruments = {TestInstrument{.volume = 64}, TestInstrument{.volume = 20}};
    song.patterns = {{Cell{.row = 0, .note = 0x40, .instrument = 1},
                      Cell{.row = 1, .note = 0x50, .instrument = 2}, Cell{.row = 2, .note = 254}}};
    Load(song);
    SoundStart();
    // A reference into the chip, so the later checks see the voice as it stands after each stretch
    // of play.
    const Gf1Voice& v = m->gf1.Voice(0);
    EXPECT_EQ(v.frequency, 217);
    EXPECT_EQ(v.address, GusSampleStart[0] << 9);
    EXPECT_EQ(v.rampEnd, 0xEF) << "faded up to volume 64";
    EXPECT_EQ(v.rampControl, 0);
    // Interrupts come every 10.08 ms and the odd ones tick, so 50 ms holds ticks at 10.08 and
    // 30.24 ms. At speed 2 the second of them reads row 1.
    PlayFor(0.05); // two ticks: row 1
    // Note 0x50 lies one octave above 0x40, so the control value doubles from 217 to 434.
    EXPECT_EQ(v.frequency, 434);
    EXPECT_EQ(v.loopEnd, (GusSampleStart[1] + 2000) << 9) << "restarted on instrument 2";
    EXPECT_EQ(v.rampStart, GusVolumeTable[20] >> 8) << "ramped down to volume 20";
    EXPECT_EQ(v.rampControl, GusRampDown | 1) << "and has got there";
    // The ramp ends on a whole high byte, here 0xD4, which reads as 0xD40 in twelve bits.
    EXPECT_EQ(v.volume, 0xD40);
    PlayFor(0.04); // row 2: the cut
    EXPECT_EQ(v.control & 3, 3) << "the cut stops the voice";
    EXPECT_EQ(v.rampStart, 0x17);
}

TEST_F(UltraSoundTest, OnlyVoicesZeroToFifteenAreHeard) {
    // 15 is the last of the sixteen active voices; 17 lies beyond them, so its registers are
    // written but it adds nothing to the output.
    for (uint8_t channel : {15, 17}) {
        TestSong song;
        song.channels = std::vector<uint8_t>(18, 0);
        song.patterns = {{Cell{.channel = channel, .note = 0x40, .instrument = 1}}};
        Load(song);
        capture.samples.clear();
        SoundStart();
        PlayFor(0.1);
        EXPECT_EQ(m->gf1.Voice(channel).frequency, 217) << "the voice is programmed";
        // Stops before the next pass, whose Load replaces the module being played.
        SoundStop();
        EXPECT_EQ(capture.Silent(), channel == 17) << "channel " << int(channel);
    }
}

TEST_F(UltraSoundTest, EverySecondInterruptRunsATick) {
    TestSong song;
    song.speed = 1; // every tick is a row
    Load(song);
    SoundStart();
    EXPECT_EQ(RowCounter, 1);
    // Interrupts every 10.08 ms: 99 in the first second, the 1st, 3rd, ..., 99th ticking.
    PlayFor(1.0);
    // The start plays one row and the 50 odd interrupts up to the 99th play one each, which makes
    // 51. An odd number of interrupts leaves the parity at 1.
    EXPECT_EQ(RowCounter, 51);
    EXPECT_EQ(GusIrqParity, 1);
}

TEST_F(UltraSoundTest, NotesStartAtTheFrameOfTheirRowsInterrupt) {
    TestSong song;
    song.speed = 3;
    std::vector<Cell> cells;
    for (uint8_t row = 0; row < 64; row += 8)
        cells.push_back({.row = row, .note = 0x40, .instrument = 1});
    song.patterns = {cells};
    Load(song);
    SoundStart(); // at the card's frame 0; the timer starts now
    PlayFor(2.0);
    // Row r is parsed by tick 3r, which the (6r - 1)th interrupt runs, (6r - 1) x 126 steps of
    // 80 us after the start: frame floor(steps x 80 us x 38587.5). Each note after the first
    // keeps its predecessor's volume, so it sounds from that very frame after the silence that
    // the end of the one-shot sample left.
    for (uint32_t row = 8; row < 32; row += 8) {
        const uint64_t steps = (6 * row - 1) * 126;
        // The slot rate is spread over 16 voices, which gives 38587.5 frames a second. Multiplying
        // before dividing keeps the fraction until the end: row 8 is 47 x 126 = 5922 steps or
        // 473760 us, hence frame 18281.
        const size_t frame = steps * 80 * Gf1::VoiceSlotsPerSecond / (16 * 1000000);
        ASSERT_LT(2 * frame, capture.samples.size());
        // The left sample of the frame just before the note, then that of the note's own first
        // frame; a start one frame early or late fails one of the two.
        EXPECT_EQ(capture.samples[2 * frame - 2], 0) << "row " << row;
        EXPECT_NE(capture.samples[2 * frame], 0) << "row " << row;
    }
}

// Tempo 150 stands for 60 ticks a second, two fifths of it, and 12500 div 120 = 104 leaves 255 -
// 104 = 151. The start reads row 0 at once, so no time has to pass.
TEST_F(UltraSoundTest, TempoEffectRestartsTheTimerAtTheNewRate) {
    TestSong song;
    song.patterns = {{Cell{.effect = Fx('T'), .parameter = 150}}};
    Load(song);
    SoundStart();
    EXPECT_EQ(m->gf1.Timer1Count(), 151);
}

TEST_F(UltraSoundTest, StopSilencesTheCardAndGivesBackTheInterrupt) {
    TestSong song;
    song.patterns = {{Cell{.note = 0x40, .instrument = 1}}};
    // The long loop never runs out, so silence after the stop can only come from the stop.
    song.instruments = {
        TestInstrument{.length = 60000, .loopBegin = 0, .loopEnd = 60000, .loop = true}};
    Load(song);
    IrqHandler before = GetIrqHandler(11);
    SoundStart();
    EXPECT_EQ(GetIrqHandler(11), GusTimerHandler);
    PlayFor(0.2);
    EXPECT_FALSE(capture.Silent());
    uint8_t row = RowCounter;
    SoundStop();
    EXPECT_EQ(GetIrqHandler(11), before);
    // Drops what was heard before the stop, so that only later output is judged.
    capture.samples.clear();
    PlayFor(0.2);
    EXPECT_TRUE(capture.Silent());
    EXPECT_EQ(RowCounter, row) << "no more ticks";
}

} // namespace
} // namespace orv::test
