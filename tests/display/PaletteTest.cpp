// Palette tables, fades, the overlay colour swing, and uploads that the clock interrupts.
#include "display/Palette.h"
#include "DisplayFixture.h"
#include "display/Backdrop.h"
#include "display/PaletteTables.h"
#include "effects/Blend.h"
#include "platform/Platform.h"
#include "startup/Clock.h"

namespace orv {
namespace {

using test::DisplayTest;
using Rgb = std::array<uint8_t, 3>;

Rgb TableEntry(const uint8_t* table, uint32_t entry) {
    return {table[entry * 3], table[entry * 3 + 1], table[entry * 3 + 2]};
}

// Up to level 47 the primary climbs as k * 63 / 47 rounded down, so level 5 gives 6. From there
// the other two components climb to 47 while the primary stays at 63.
TEST(PaletteTables, RampsRunFromBlackThroughThePrimaryToWhiteish) {
    const uint8_t* ramp = RampPalette.data();
    EXPECT_EQ(TableEntry(ramp, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(TableEntry(ramp, 5), (Rgb{6, 0, 0}));
    EXPECT_EQ(TableEntry(ramp, 47), (Rgb{63, 0, 0}));
    EXPECT_EQ(TableEntry(ramp, 48), (Rgb{63, 2, 2}));
    EXPECT_EQ(TableEntry(ramp, 63), (Rgb{63, 47, 47}));
    EXPECT_EQ(TableEntry(ramp, 64 + 49), (Rgb{5, 63, 5}));
    EXPECT_EQ(TableEntry(ramp, 128 + 63), (Rgb{47, 47, 63}));
    // Red alone would stand still above level 47, so red and green are summed: each level of the
    // red ramp must be brighter than the one before.
    for (uint32_t k = 1; k < 64; ++k)
        EXPECT_GT(ramp[k * 3] + ramp[k * 3 + 1], ramp[k * 3 - 3] + ramp[k * 3 - 2]);
    EXPECT_EQ(TableEntry(StartupPalette.data(), 224), (Rgb{18, 0, 4}));
    EXPECT_EQ(TableEntry(StartupPalette.data(), 255), (Rgb{63, 63, 63}));
}

TEST_F(DisplayTest, RampUploadSubtractsTheFadeLevelAndFloorsAtZero) {
    struct Case {
        uint8_t fade;
        uint32_t entry;
        Rgb expected;
    };
    // Entry 188 at fade 50 keeps only blue, 63 - 50 = 13. Entry 2 at fade 3 would wrap round to a
    // bright value if the subtraction did not stop at zero.
    for (const Case& c :
         {Case{0, 63, {63, 47, 47}}, Case{63, 63, {0, 0, 0}}, Case{20, 63, {43, 27, 27}},
          Case{20, 64 + 50, {0, 43, 0}}, Case{50, 128 + 60, {0, 0, 13}}, Case{3, 2, {0, 0, 0}}}) {
        FadeLevel = c.fade;
        UploadRampPalette();
        EXPECT_EQ(DacEntry(c.entry), c.expected) << "fade " << int(c.fade) << " entry " << c.entry;
    }
    FadeLevel = 63;
    UploadRampPalette();
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(576, 0));
    // Full colour returns after a fade to black because the upload starts from the table and not
    // from what the DAC holds.
    FadeLevel = 0;
    UploadRampPalette();
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(RampPalette.begin(), RampPalette.end()));
}

// The rate is added to an 8-bit accumulator and the level moves only on a carry: 200 + 120 = 320
// leaves 64 and takes level 10 to 9, while 100 + 120 = 220 moves nothing. At either end the
// accumulator still wraps but the level stays.
TEST(Fade, StepsOnCarryAndStopsAtTheEnds) {
    struct Case {
        bool in;
        uint8_t level, accumulator, rate;
        uint8_t expectedLevel, expectedAccumulator;
    };
    for (const Case& c : {Case{true, 10, 200, 120, 9, 64}, Case{true, 10, 100, 120, 10, 220},
                          Case{true, 0, 200, 120, 0, 64}, Case{false, 10, 200, 100, 11, 44},
                          Case{false, 63, 200, 100, 63, 44}, Case{false, 62, 0, 100, 62, 100}}) {
        FadeLevel = c.level;
        uint8_t accumulator = c.accumulator;
        c.in ? StepFadeIn(accumulator, c.rate) : StepFadeOut(accumulator, c.rate);
        EXPECT_EQ(FadeLevel, c.expectedLevel) << (c.in ? "in from " : "out from ") << int(c.level);
        EXPECT_EQ(accumulator, c.expectedAccumulator);
    }
}

TEST(Fade, AWholeFadeTakesAbout63x256OverRateTicks) {
    FadeLevel = 63;
    uint8_t accumulator = 0;
    uint32_t ticks = 0;
    while (FadeLevel > 0) {
        StepFadeIn(accumulator, 120);
        ++ticks;
    }
    EXPECT_EQ(ticks, 135u); // 63 * 256 / 120 = 134.4
    // Many more carries at level 0 must not wrap the level round to 255.
    for (int i = 0; i < 1000; ++i) StepFadeIn(accumulator, 120);
    EXPECT_EQ(FadeLevel, 0);
    // 200 ticks at rate 100 add 20000, at least 78 carries, which is more than the 63 needed to
    // reach the top.
    for (int i = 0; i < 200; ++i) StepFadeOut(accumulator, 100);
    EXPECT_EQ(FadeLevel, 63);
}

class OverlaySwingTest : public DisplayTest {
  protected:
    // The swing blends the two overlay ramps through LerpTable, so the table has to exist before a
    // test cycles the palette.
    static void SetUpTestSuite() { BuildLerpTable(); }
    // FramePhase is global and the base fixture does not reset it, so a phase left here would
    // reach later tests.
    void TearDown() override { FramePhase = 0; }
};

// Entries 192-223 swing from ramp A to B while 224-255 go the other way. Phases 64 and 192 are
// both the far end, where the two ramps have fully changed places.
TEST_F(OverlaySwingTest, PhasesZeroSixtyFourAndOneNinetyTwo) {
    FramePhase = 0;
    CycleOverlayPalette();
    for (uint32_t i = 0; i < 96; ++i) {
        const uint8_t a = OverlayRampA[i], b = OverlayRampB[i];
        // The table's first step: one level towards b where b is below a, none where above.
        ASSERT_EQ(m->vga.Dac()[192 * 3 + i], b < a ? a - 1 : a) << i;
        ASSERT_EQ(m->vga.Dac()[224 * 3 + i], a < b ? b - 1 : b) << i;
    }
    for (uint8_t phase : {64, 192}) {
        FramePhase = phase;
        CycleOverlayPalette();
        EXPECT_EQ(DacEntries(192, 32),
                  std::vector<uint8_t>(OverlayRampB.begin(), OverlayRampB.end()));
        EXPECT_EQ(DacEntries(224, 32),
                  std::vector<uint8_t>(OverlayRampA.begin(), OverlayRampA.end()));
    }
}

TEST_F(OverlaySwingTest, SwingAndSepiaLeaveTheRampsAlone) {
    UploadRampPalette();
    FramePhase = 100;
    CycleOverlayPalette();
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(RampPalette.begin(), RampPalette.end()));
    // The sepia ramp takes the place of both overlay ramps, 64 entries in all, and must stop short
    // of the picture ramps below 192.
    UploadSepiaRamp();
    EXPECT_EQ(DacEntries(192, 64), std::vector<uint8_t>(SepiaRamp.begin(), SepiaRamp.end()));
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(RampPalette.begin(), RampPalette.end()));
}

// Stands in front of the DAC data port and raises the clock's IRQ after a chosen number of data
// writes, so that a tick falls inside an upload.
class TickInsideUpload : public PortDevice {
  public:
    // Only the data port is taken over; index writes to 3C8h still go straight to the VGA.
    TickInsideUpload(Machine& machine, uint32_t after) : machine_(machine), after_(after) {
        machine.ports.Register(0x3C9, this);
    }
    // Gives the port back to the VGA, or the machine would keep calling an object that has gone
    // out of scope.
    ~TickInsideUpload() override { machine_.ports.Register(0x3C9, &machine_.vga); }
    uint8_t Read8(uint16_t port) override { return machine_.vga.Read8(port); }
    void Write8(uint16_t port, uint8_t value) override {
        // The byte reaches the DAC before the IRQ is raised, so the tick finds exactly `after_`
        // bytes written. The handler's own uploads pass through here too, and testing for equality
        // keeps them from raising it again.
        machine_.vga.Write8(port, value);
        if (++writes == after_) machine_.pic.Raise(0);
    }
    uint32_t writes = 0;

  private:
    Machine& machine_;
    uint32_t after_;
};

// An IRQ handler takes no arguments, so RampTick finds the spy and leaves its result through
// globals. Spy must be set before a tick can arrive.
uint32_t WritesAtTick = 0;
TickInsideUpload* Spy = nullptr;

// A tick of segment 1: the faded ramps, from the clock interrupt.
void RampTick() {
    // Read before the handler's own upload adds to the count.
    WritesAtTick = Spy->writes;
    // End of interrupt to the PIC, without which it would hold back further ticks.
    PortOut8(0x20, 0x20);
    UploadRampPalette();
}

TEST_F(DisplayTest, AClockTickInsideAMainLoopUploadWaitsForItsEnd) {
    SetIrqHandler(0, RampTick);
    UnmaskIrq(0);
    EnableInterrupts();
    FadeLevel = 0;
    TickInsideUpload tick(*m.machine, 2); // after the first entry's red and green
    Spy = &tick;
    UploadSepiaRamp();
    // 192 is the whole sepia upload, 64 entries of three bytes: the IRQ was raised after the
    // second byte but stayed pending until the last.
    EXPECT_EQ(WritesAtTick, 192u) << "the tick ran after the upload";
    EXPECT_EQ(DacEntries(192, 64), std::vector<uint8_t>(SepiaRamp.begin(), SepiaRamp.end()));
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(RampPalette.begin(), RampPalette.end()));
}

TEST_F(DisplayTest, AnUnguardedUploadWouldBeCorruptedByTheSameTick) {
    // The fixture's fault, shown on an upload that does not hold interrupts off.
    SetIrqHandler(0, RampTick);
    UnmaskIrq(0);
    EnableInterrupts();
    TickInsideUpload tick(*m.machine, 2);
    Spy = &tick;
    // The handler moves the DAC's write index for its ramps and does not put it back, so the sepia
    // bytes sent after the tick no longer land where this index write aimed them.
    PortOut8(0x3C8, 192);
    for (uint8_t c : SepiaRamp) PortOut8(0x3C9, c);
    EXPECT_EQ(WritesAtTick, 2u);
    EXPECT_NE(DacEntries(192, 64), std::vector<uint8_t>(SepiaRamp.begin(), SepiaRamp.end()));
}

// Only the final palette is checked, not when the tick ran. At phase 64 the expected entries are
// simply the swapped ramps, and FadeLevel is 0 from SetUp, so the tick's ramps arrive unfaded.
TEST_F(DisplayTest, ATickInsideTheSwingLeavesTheRestOfItInPlace) {
    BuildLerpTable();
    FramePhase = 64;
    SetIrqHandler(0, RampTick);
    UnmaskIrq(0);
    EnableInterrupts();
    // 50 is not a multiple of three, so the IRQ is raised partway through an entry.
    TickInsideUpload tick(*m.machine, 50);
    Spy = &tick;
    CycleOverlayPalette();
    EXPECT_EQ(DacEntries(192, 32), std::vector<uint8_t>(OverlayRampB.begin(), OverlayRampB.end()));
    EXPECT_EQ(DacEntries(224, 32), std::vector<uint8_t>(OverlayRampA.begin(), OverlayRampA.end()));
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(RampPalette.begin(), RampPalette.end()));
    FramePhase = 0;
}

} // namespace
} // namespace orv
