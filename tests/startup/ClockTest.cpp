// The show's clock and the script table it walks.
#include "startup/Clock.h"
#include "display/Palette.h"
#include "platform/Platform.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The entries are taken from both sides of segment borders, such as 176 and 177, so a border moved
// by one entry is noticed. Tick 6400 lies past the show's end and still belongs to segment 24.
TEST(Timeline, SegmentsCoverTheirEntries) {
    struct Case {
        uint32_t entry;
        TickHandler handler;
    };
    for (Case c : {Case{1, Segment01Tick}, Case{176, Segment01Tick}, Case{177, Segment02Tick},
                   Case{1343, Segment04Tick}, Case{1344, Segment05Tick}, Case{2883, Segment10Tick},
                   Case{2884, Segment11Tick}, Case{6156, Segment23Tick}, Case{6157, Segment24Tick},
                   Case{6348, Segment24Tick}}) {
        EXPECT_EQ(Timeline[c.entry], c.handler) << "entry " << c.entry;
    }
    EXPECT_EQ(SegmentOfTick(0), 1u);
    EXPECT_EQ(SegmentOfTick(501), 2u);
    EXPECT_EQ(SegmentOfTick(502), 3u);
    EXPECT_EQ(SegmentOfTick(6400), 24u);
}

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TickCount = 0;
        FramePhase = 0;
        FrameRoutine = nullptr;
    }
    // One PIT period of virtual time: exactly one interrupt.
    void OneTick() { m->AdvanceTo(m->scheduler.Now() + m->pit.Period()); }
    test::TestMachine m;
};

TEST_F(ClockTest, StartAndStopProgramThePitAndTheVector) {
    uint32_t biosVector = RealModeVector(0);
    EnableInterrupts();
    StartClock();
    // 1193182 / 39973 gives about 29.85 ticks a second.
    EXPECT_EQ(m->pit.Period(), 39973u);
    EXPECT_EQ(m->pit.Mode(), 3);
    EXPECT_EQ(GetIrqHandler(0), ClockTick);
    EXPECT_NE(RealModeVector(0), biosVector);
    EXPECT_EQ(SavedClockVector, biosVector);
    // Interrupts were on before the start, and both the start and the stop must leave them on.
    EXPECT_TRUE(InterruptsEnabled());
    StopClock();
    EXPECT_EQ(m->pit.Period(), 65536u); // 1193182 / 65536 = 18.2065 Hz
    EXPECT_EQ(RealModeVector(0), biosVector);
    EXPECT_TRUE(InterruptsEnabled());
}

// The tick counts first and then reads the table, so entry 0 is not the one dispatched.
TEST_F(ClockTest, FirstTickDispatchesEntryOne) {
    StartClock();
    OneTick();
    EXPECT_EQ(TickCount, 1u);
    EXPECT_EQ(FramePhase, 1);
    EXPECT_EQ(FrameRoutine, Segment01Frame);
    // Without the acknowledgement the controller would hold back further clock interrupts.
    EXPECT_EQ(m->pic.InService(), 0) << "the tick acknowledges the controller";
}

TEST_F(ClockTest, TicksFromTheShowsEndCallTheClosingHandler) {
    StartClock();
    TickCount = ShowEndTick - 2; // the next tick reads entry 6347, the last one read
    for (int i = 0; i < 4; ++i) {
        // Cleared each time, so that every one of the four ticks has to set the routine anew.
        FrameRoutine = nullptr;
        OneTick();
        EXPECT_EQ(FrameRoutine, Segment24Frame);
    }
    EXPECT_EQ(TickCount, ShowEndTick + 2);
    // The phase counts the ticks that ran and takes no notice of the jump in TickCount.
    EXPECT_EQ(FramePhase, 4);
}

// The phase is a byte and goes from 255 to 0, while the tick count carries on to 256.
TEST_F(ClockTest, FramePhaseWrapsEvery256Ticks) {
    StartClock();
    for (int i = 0; i < 255; ++i) OneTick();
    EXPECT_EQ(FramePhase, 255);
    OneTick();
    EXPECT_EQ(FramePhase, 0);
    EXPECT_EQ(TickCount, 256u);
}

} // namespace
} // namespace orv
