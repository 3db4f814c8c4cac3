// The virtual GF1 on its own, programmed through its ports as a driver would: pitch, loop and
// one-shot ends, ramps, pans, the active-voice rate, timer 1 and its interrupt, reset.
#include "platform/Platform.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace orv {
namespace {

constexpr uint16_t Base = 0x240;

// Stands in for the audio output and keeps all samples it is given, so that a frame number can
// serve as an index into the sound until a test clears the vector.
struct Capture : AudioSink {
    std::vector<int16_t> samples; // left, right interleaved
    uint32_t rate = 0;
    void Write(const int16_t* interleaved, uint32_t frames, uint32_t r) override {
        // A frame is a left and a right sample, hence twice as many values as frames.
        samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
        rate = r;
    }
    size_t Frames() const { return samples.size() / 2; }
    int16_t Left(size_t i) const { return samples[2 * i]; }
    int16_t Right(size_t i) const { return samples[2 * i + 1]; }
};

// Registers are reached in two steps: the number goes to the select port, then the data to 0x105
// for a byte or 0x104 for a word. The selection persists, so each helper writes it anew.
void Write8(uint8_t reg, uint8_t value) {
    PortOut8(Base + 0x103, reg);
    PortOut8(Base + 0x105, value);
}
void Write16(uint8_t reg, uint16_t value) {
    PortOut8(Base + 0x103, reg);
    PortOut16(Base + 0x104, value);
}
uint8_t Read8(uint8_t reg) {
    PortOut8(Base + 0x103, reg);
    return PortIn8(Base + 0x105);
}
uint16_t Read16(uint8_t reg) {
    PortOut8(Base + 0x103, reg);
    return PortIn16(Base + 0x104);
}
// Card memory is reached through a 20-bit address, low 16 bits in register 43h and the top four in
// 44h. Both are set for each byte, so calls may come in any order.
void Poke(uint32_t address, uint8_t value) {
    Write16(0x43, static_cast<uint16_t>(address));
    Write8(0x44, static_cast<uint8_t>(address >> 16));
    PortOut8(Base + 0x107, value);
}
// Address registers hold 20.9 fixed point split at bit 16.
void SetAddress(uint8_t highReg, uint32_t byteAddress) {
    // The 20.9 value is the byte address shifted left by 9, so its upper word is the address
    // shifted right by 7. For 0x1040 the value is 0x208000: 0x20 goes to the high register and
    // 0x8000 to the low one.
    Write16(highReg, static_cast<uint16_t>(byteAddress >> 7));
    Write16(static_cast<uint8_t>(highReg + 1), static_cast<uint16_t>(byteAddress << 9));
}
// Voice registers are read at their number plus 80h, so 0Ah and 0Bh are read as 8Ah and 8Bh. The
// result belongs to the voice selected last.
uint32_t CurrentAddress() { // 20.9
    return static_cast<uint32_t>(Read16(0x8A)) << 16 | Read16(0x8B);
}

class Gf1Test : public ::testing::Test {
  protected:
    void SetUp() override { m->audio = &capture; }

    // Resets the card and lets it run with `voices` active voices from now on.
    void Run(uint8_t voices = 16) {
        // Writing 0 holds the card in reset and 7 releases it with its output and interrupts
        // enabled. The number of active voices is set after that.
        Write8(0x4C, 0);
        Write8(0x4C, 7);
        Write8(0x0E, static_cast<uint8_t>(0xC0 | (voices - 1)));
        // Frames are counted from this cycle, so the origin is taken once the voice count, and
        // with it the frame length, is in force.
        origin = m->scheduler.Now();
    }
    // The clock's cycle at which frame `n` after Run begins.
    uint64_t FrameStart(uint64_t n) {
        // A frame takes one slot per active voice, so n frames last n * voices /
        // VoiceSlotsPerSecond seconds. The division rounds up, so the cycle returned is not before
        // the frame's exact start; frame 0 gives the origin itself.
        uint64_t voices = m->gf1.ActiveVoices();
        return origin +
               (n * voices * PitHz + Gf1::VoiceSlotsPerSecond - 1) / Gf1::VoiceSlotsPerSecond;
    }
    // Advances to the start of frame `n`, by which frames 0 .. n-1 have been made.
    void RunFrames(uint64_t n) {
        // Moving the clock is not enough: CatchUp makes the samples that are due up to the new
        // time, and the tests look at those.
        m->AdvanceTo(FrameStart(n));
        m->gf1.CatchUp();
    }
    // Sets up one voice and starts it. The addresses are byte addresses, and the default volume is
    // the highest of the 12-bit scale, held in the register's upper bits.
    void StartVoice(uint8_t voice, uint32_t start, uint32_t loopStart, uint32_t end,
                    uint16_t frequency, uint8_t mode, uint16_t volume = 0xFFF0, uint8_t pan = 0) {
        // All the register writes that follow go to this voice, and it stays selected after the
        // return; callers rely on that when they read its state or stop it.
        PortOut8(Base + 0x102, voice);
        Write16(0x01, frequency);
        SetAddress(0x02, loopStart);
        SetAddress(0x04, end);
        SetAddress(0x0A, start);
        Write16(0x09, volume);
        Write8(0x0C, pan);
        // The mode comes last, because clearing its stop bits 0 and 1 sets the voice going with
        // whatever the other registers hold. Bit 3 (0x08) makes it loop.
        Write8(0x00, mode);
    }

    test::TestMachine m;
    Capture capture;
    uint64_t origin = 0;
};

// Positive-going zero crossings of the left channel.
int RisingCrossings(const Capture& c, size_t from, size_t to) {
    int count = 0;
    // A crossing is a negative sample followed by one that is zero or more, so a run of zeros
    // counts once. The loop starts at from + 1 because it looks back one sample.
    for (size_t i = from + 1; i < to; ++i) count += c.Left(i - 1) < 0 && c.Left(i) >= 0;
    return count;
}

TEST_F(Gf1Test, LoopedVoicePitchFollowsFrequencyAndActiveVoices) {
    // One period of a sine in 64 bytes, looped.
    for (uint32_t i = 0; i < 64; ++i)
        Poke(0x1000 + i,
             static_cast<uint8_t>(std::lround(100 * std::sin(i * 2 * std::numbers::pi / 64))));
    struct Case {
        uint8_t voices;
        // 1024 is one byte per frame. Bit 0 does not count: 217 acts as 108 / 512 of a byte, the
        // factor in the last case below.
        uint16_t frequency; // bits 15-1: bytes per frame in 6.9 fixed point
        double hertz;
    };
    for (Case c : {Case{16, 1024, 38587.5 / 64}, Case{32, 1024, 19293.75 / 64},
                   Case{14, 2048, 44100.0 / 32}, Case{16, 217, 38587.5 * 108 / 512 / 64}}) {
        Run(c.voices);
        capture.samples.clear();
        // The loop ends at 0x1040, one past the last byte of the sine, so that a turn is 64 bytes
        // and a period.
        StartVoice(0, 0x1000, 0x1000, 0x1040, c.frequency, 0x08);
        uint64_t twoSeconds = 2 * Gf1::VoiceSlotsPerSecond / c.voices;
        RunFrames(twoSeconds);
        ASSERT_EQ(capture.Frames(), twoSeconds);
        // The sink gets a whole number, rounded to the nearest: 16 voices make 38587.5 frames a
        // second, reported as 38588.
        EXPECT_EQ(capture.rate, (Gf1::VoiceSlotsPerSecond + c.voices / 2) / c.voices);
        // Two seconds were played, hence the halving. A crossing gained or lost at either end
        // shifts the result by 0.5 Hz, which the tolerance of 0.6 admits.
        EXPECT_NEAR(RisingCrossings(capture, 0, capture.Frames()) / 2.0, c.hertz, 0.6)
            << int(c.voices) << " voices, frequency " << c.frequency;
        EXPECT_FALSE(Read8(0x80) & 1) << "a looped voice plays on";
    }
}

TEST_F(Gf1Test, OneShotVoiceStopsAtItsEndAddress) {
    // A constant level other than zero lets the test tell a sounding frame from a silent one by
    // its value alone.
    for (uint32_t i = 0; i < 1000; ++i) Poke(i, 64);
    struct Case {
        uint16_t frequency;
        size_t frames;
    };
    for (Case c : {Case{1024, 1000}, Case{2048, 500}, Case{1536, 667}}) {
        // The voice sounds while its address is below 1000. At 1536, which is 1.5 bytes a frame,
        // frame 666 is at 999 and still sounds while frame 667 would be at 1000.5, so 667 frames
        // are heard.
        Run();
        capture.samples.clear();
        StartVoice(0, 0, 0, 1000, c.frequency, 0x00);
        RunFrames(2000);
        size_t sounding = 0;
        for (size_t i = 0; i < capture.Frames(); ++i) sounding += capture.Left(i) != 0;
        EXPECT_EQ(sounding, c.frames) << "frequency " << c.frequency;
        EXPECT_EQ(capture.Left(c.frames), 0);
        EXPECT_EQ(Read8(0x80) & 1, 1) << "the voice reports that it has stopped";
    }
}

TEST_F(Gf1Test, LoopWrapsFromEndToStartKeepingTheOvershoot) {
    struct Case {
        uint16_t frequency; // 1024 = one byte a frame
        uint64_t frames;
        uint32_t address; // 20.9
    };
    // Loop 100..200 entered from 0.
    for (Case c : {Case{1024, 199, 199 << 9}, Case{1024, 200, 100 << 9}, Case{1024, 250, 150 << 9},
                   Case{1536, 150, 125 << 9}, Case{1024, 1200, 100 << 9}}) {
        // At 1.5 bytes a frame the voice reaches 201 in frame 134 and goes on from 101, not from
        // 100. Sixteen frames later, at frame 150, it is at 125. At one byte a frame it meets the
        // end exactly and lands on 100.
        Run();
        StartVoice(0, 0, 100, 200, c.frequency, 0x08);
        RunFrames(c.frames);
        EXPECT_EQ(CurrentAddress(), c.address) << c.frequency << " after " << c.frames;
    }
}

TEST_F(Gf1Test, RampTakesTheTimeItsRateGives) {
    struct Case {
        uint16_t from;      // current volume register
        // The bounds are the top eight bits of the volume register: 0x17 stands for 0x1700.
        uint8_t start, end; // ramp bounds
        uint8_t rate;       // bits 7-6: frames per update; bits 5-0: step
        uint8_t direction;  // 0 up, 40h down
        uint64_t frames;    // until the ramp reports it has finished
        uint16_t to;
    };
    // 0xEF4 down to 0x170 is 3460 steps of the 12-bit volume: 55 updates of 63.
    for (Case c : {Case{0xEF40, 0x17, 0xEF, 0x3F, 0x40, 55, 0x1700},
                   Case{0xEF40, 0x17, 0xEF, 0x7F, 0x40, 54 * 8 + 1, 0x1700},
                   Case{0xEF40, 0x17, 0xEF, 0xBF, 0x40, 54 * 64 + 1, 0x1700},
                   Case{0x1770, 0x17, 0xEF, 0x3F, 0x00, 55, 0xEF00},
                   Case{0x1000, 0x10, 0x20, 0x01, 0x00, 256, 0x2000}}) {
        Run();
        // The voice itself is not started: a ramp runs on its own, and voice 3 shows that it
        // belongs to the voice selected.
        PortOut8(Base + 0x102, 3);
        Write16(0x09, c.from);
        Write8(0x07, c.start);
        Write8(0x08, c.end);
        Write8(0x06, c.rate);
        // Written last, since clear stop bits here set the ramp going with the bounds and rate
        // given before.
        Write8(0x0D, c.direction);
        // The first update falls in the first frame. With one update in 8 frames the 55th comes
        // after 54 * 8 + 1 = 433 frames, so the ramp must still be running at 432.
        RunFrames(c.frames - 1);
        EXPECT_EQ(Read8(0x8D) & 1, 0) << "rate " << int(c.rate) << ": one frame early";
        RunFrames(c.frames);
        EXPECT_EQ(Read8(0x8D) & 1, 1) << "rate " << int(c.rate);
        // The volume stops at the bound itself: 55 updates of 63 are 3465 steps, five more than
        // the 3460 there are, and the surplus is dropped.
        EXPECT_EQ(Read16(0x89), c.to);
    }
}

TEST_F(Gf1Test, PanVolumeAndActiveVoicesShapeTheOutput) {
    for (uint32_t i = 0; i < 256; ++i) Poke(0x2000 + i, 100);
    Run(16);
    // Plays one voice briefly and returns the largest magnitude on each side. The calls share one
    // Run, so the time is measured from now and not from the origin.
    auto peak = [&](uint8_t voice, uint16_t volume, uint8_t pan) {
        capture.samples.clear();
        StartVoice(voice, 0x2000, 0x2000, 0x2100, 1024, 0x08, volume, pan);
        uint64_t from = m->scheduler.Now();
        m->AdvanceTo(from + 2000);
        // The sound is made before the voice is stopped, so that the stop cannot shorten it.
        m->gf1.CatchUp();
        // Stops the voice StartVoice left selected; otherwise it would go on sounding in the next
        // measurement.
        Write8(0x00, 3);
        int left = 0, right = 0;
        for (size_t i = 0; i < capture.Frames(); ++i) {
            left = std::max(left, std::abs(capture.Left(i)));
            right = std::max(right, std::abs(capture.Right(i)));
        }
        return std::pair{left, right};
    };
    auto [l0, r0] = peak(0, 0xFFF0, 0);
    EXPECT_GT(l0, 10000);
    EXPECT_EQ(r0, 0);
    auto [l15, r15] = peak(0, 0xFFF0, 15);
    EXPECT_EQ(l15, 0);
    EXPECT_EQ(r15, l0);
    auto [lMid, rMid] = peak(0, 0xFFF0, 7);
    // Pan splits the output in fifteenths: at 7 the left side gets 15 - 7 = 8 parts and the right
    // 7. Rounding accounts for the tolerance of 2.
    EXPECT_NEAR(lMid, l0 * 8 / 15, 2);
    EXPECT_NEAR(rMid, l0 * 7 / 15, 2);
    auto [lHalf, rHalf] = peak(0, 0xEFF0, 0); // 256 steps of the 12-bit volume halve the gain
    EXPECT_NEAR(lHalf, l0 / 2, 2);
    EXPECT_EQ(rHalf, 0);
    auto [l15th, r15th] = peak(15, 0xFFF0, 0);
    EXPECT_EQ(l15th, l0) << "voice 15 is the last of 16 active ones";
    auto [l16th, r16th] = peak(16, 0xFFF0, 0);
    EXPECT_EQ(l16th, 0) << "voice 16 is not synthesised with 16 active voices";
    EXPECT_EQ(r16th, 0);
}

TEST_F(Gf1Test, VoicesOnSharedAndSeparatePansMixAsTheSumOfEachAlone) {
    for (uint32_t i = 0; i < 256; ++i) Poke(0x3000 + i, static_cast<uint8_t>(i * 7 - 90));
    struct Voice {
        uint8_t number;
        uint32_t start;
        uint16_t frequency;
        uint16_t volume;
        uint8_t pan;
    };
    // Two voices share pan 5; the third is at 10, and voice numbers are not in pan order.
    const Voice voices[] = {
        {3, 0x3000, 700, 0xE800, 5}, {9, 0x3040, 1900, 0xF200, 10}, {12, 0x3090, 333, 0xD000, 5}};
    constexpr uint64_t Frames = 3000;
    auto play = [&](std::initializer_list<Voice> which, bool atPan) {
        // The reset silences the voices of the previous run and starts the frame count again, so
        // that sample i of every recording is the same moment.
        Run(16);
        capture.samples.clear();
        for (const Voice& v : which)
            StartVoice(v.number, v.start, 0x3000, 0x30F0, v.frequency, 0x08, v.volume,
                       atPan ? v.pan : 0);
        RunFrames(Frames);
        return capture.samples;
    };
    // At pan 0 a voice's left output is its own output, undivided.
    std::vector<std::vector<int16_t>> alone;
    // Each voice is recorded alone at pan 0, and only the left side is used below.
    for (const Voice& v : voices) alone.push_back(play({v}, false));
    const std::vector<int16_t> together = play({voices[0], voices[1], voices[2]}, true);
    ASSERT_EQ(together.size(), 2 * Frames);
    int loud = 0;
    for (uint64_t i = 0; i < Frames; ++i) {
        int32_t left = 0, right = 0;
        for (size_t k = 0; k < alone.size(); ++k) {
            // The parts are summed in fifteenths and divided once at the end. Dividing per voice
            // would lose fractions: two parts of 8/15 give 16/15, so 1, but 0 + 0 if each were cut
            // first.
            left += alone[k][2 * i] * (15 - voices[k].pan);
            right += alone[k][2 * i] * voices[k].pan;
        }
        ASSERT_EQ(together[2 * i], left / 15) << "frame " << i;
        ASSERT_EQ(together[2 * i + 1], right / 15) << "frame " << i;
        loud = std::max(loud, std::abs(left / 15));
    }
    // Guards against silence, in which the comparisons above would hold without proving anything.
    EXPECT_GT(loud, 1000);
}

TEST_F(Gf1Test, CardMemoryPokeAndPeekCrossBankBoundaries) {
    // The last byte of the 20-bit range, then the two bytes on either side of a 64 KB boundary.
    Poke(0xFFFFF, 0x5A);
    Poke(0x10000, 0xA5);
    Poke(0x0FFFF, 0x11);
    EXPECT_EQ(m->gf1.Memory()[0xFFFFF], 0x5A);
    EXPECT_EQ(m->gf1.Memory()[0x10000], 0xA5);
    Write16(0x43, 0x0000);
    Write8(0x44, 0x01);
    EXPECT_EQ(PortIn8(Base + 0x107), 0xA5);
    // The stray bit 4 is dropped, leaving 0xF as the top of address 0xFFFFF. The high part is
    // written first this time, so the order of the two registers does not matter.
    Write8(0x44, 0x1F); // only address bits 16-19 exist
    Write16(0x43, 0xFFFF);
    EXPECT_EQ(PortIn8(Base + 0x107), 0x5A);
}

// ---- Timer 1 ------------------------------------------------------------------------------------

std::vector<uint64_t> IrqTimes;
// The handler is a plain function without arguments, so the tests steer it through these
// variables.
bool Acknowledge = true;
// Counts from one: 3 starts the voice in the third interrupt, 0 in none.
uint32_t VoiceStartsInHandler = 0;

void TimerHandler() {
    IrqTimes.push_back(Machine::Current().scheduler.Now());
    if (Acknowledge && (PortIn8(Base + 0x006) & 4)) {
        // Writing 0 clears the timer's overflow flag and writing 4 enables its interrupt again.
        // Without the pair the request stays up and no new edge follows.
        Write8(0x45, 0);
        Write8(0x45, 4);
    }
    if (VoiceStartsInHandler && IrqTimes.size() == VoiceStartsInHandler) {
        PortOut8(Base + 0x102, 1);
        Write8(0x00, 0x08);
    }
    // IRQ 11 arrives through the second controller, so both need an end of interrupt before the
    // next one can come.
    PortOut8(0xA0, 0x20);
    PortOut8(0x20, 0x20);
}

class Gf1TimerTest : public Gf1Test {
  protected:
    void SetUp() override {
        Gf1Test::SetUp();
        // These variables outlive a test, so each test has to start them afresh.
        IrqTimes.clear();
        Acknowledge = true;
        VoiceStartsInHandler = 0;
        SetIrqHandler(11, TimerHandler);
        UnmaskIrq(11);
        EnableInterrupts();
        Run(16);
    }
    // The counter climbs from count to 256 in steps of 80 us and then starts from count again, so
    // 256 - count is the number of steps.
    void StartTimer(uint8_t count) {
        PortOut8(Base + 0x000, 9); // interrupt latches on
        Write8(0x46, count);
        Write8(0x45, 4);
        // This pair of ports has a register number and then its data: bit 0 of register 4 starts
        // timer 1. The count and the interrupt enable are in place by then.
        PortOut8(Base + 0x008, 4);
        PortOut8(Base + 0x009, 1);
        timerStart = m->scheduler.Now();
    }
    uint64_t timerStart = 0;
};

TEST_F(Gf1TimerTest, InterruptsComeAtTheFrameOfEachOverflowWithoutDrift) {
    StartTimer(130); // 126 steps of 80 us: 10.08 ms
    m->AdvanceTo(timerStart + 20 * PitHz);
    ASSERT_EQ(IrqTimes.size(), 1984u); // 20 s / 10.08 ms
    double framePeriod = 16.0 * PitHz / Gf1::VoiceSlotsPerSecond;
    for (size_t k = 1; k <= IrqTimes.size(); k += 97) {
        // Computed from k alone, not from the interrupt before, so that a small error in each
        // period would add up and show.
        double exact = timerStart + k * 126 * 80e-6 * PitHz;
        double at = static_cast<double>(IrqTimes[k - 1]);
        // The interrupt comes at the start of the frame in which the overflow falls: not after the
        // exact time, and less than a frame before it. The extra cycle on both sides allows for
        // rounding.
        EXPECT_LE(at, exact + 1) << "interrupt " << k;
        EXPECT_GT(at, exact - framePeriod - 1) << "interrupt " << k;
    }
    EXPECT_EQ(m->gf1.Timer1Count(), 130);
}

TEST_F(Gf1TimerTest, UnacknowledgedTimerRaisesNoFurtherEdgesAndResetStopsIt) {
    Acknowledge = false;
    StartTimer(255); // 80 us
    // 10 ms hold 125 overflows of 80 us, yet one interrupt comes, as the request line is not
    // lowered in between.
    m->AdvanceTo(timerStart + PitHz / 100);
    EXPECT_EQ(IrqTimes.size(), 1u);
    EXPECT_EQ(PortIn8(Base + 0x006) & 4, 4) << "status holds the overflow";
    Write8(0x45, 0);
    EXPECT_EQ(PortIn8(Base + 0x006) & 4, 0);
    Write8(0x45, 4);
    m->AdvanceTo(timerStart + 2 * PitHz / 100);
    EXPECT_EQ(IrqTimes.size(), 2u) << "the next overflow after the Acknowledge";
    Write8(0x45, 0);
    Write8(0x4C, 0);
    Write8(0x4C, 7);
    // Enabling the interrupt again does not start the timer; that takes the write to ports 008 and
    // 009, which is not repeated.
    Write8(0x45, 4);
    m->AdvanceTo(timerStart + 3 * PitHz / 100);
    EXPECT_EQ(IrqTimes.size(), 2u) << "reset stops the timer";
}

TEST_F(Gf1TimerTest, VoiceStartedInTheHandlerSoundsFromTheOverflowFrame) {
    for (uint32_t i = 0; i < 256; ++i) Poke(i, 64);
    StartVoice(1, 0, 0, 255, 1024, 0x08 | 0x03); // programmed but stopped
    VoiceStartsInHandler = 3;
    StartTimer(256 - 7); // 560 us
    m->AdvanceTo(timerStart + PitHz / 100);
    m->gf1.CatchUp();
    size_t first = 0;
    while (first < capture.Frames() && capture.Left(first) == 0) ++first;
    // The third overflow, 1680 us after the start, falls in frame floor(0.00168 x 38587.5) = 64.
    EXPECT_EQ(first, 64u);
    // The handler ran at the very cycle at which frame 64 begins, so the voice it started is heard
    // from that frame on.
    EXPECT_EQ(IrqTimes[2], FrameStart(64));
}

} // namespace
} // namespace orv
