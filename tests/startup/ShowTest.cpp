// The frame loop, the closing loop and the way out.
#include "startup/Show.h"
#include "platform/Platform.h"
#include "startup/Clock.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

// Order of the routine calls. It is a global because the routine slots are filled with lambdas
// that capture nothing.
std::vector<std::string> Trace;

class ShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetShow();
        Trace.clear();
        PresentRoutine = [] { Trace.push_back("present"); };
    }
    // Runs the show to its exit and returns the status.
    int Run() {
        try {
            RunShow();
        } catch (const ExitRequest& exit) {
            return exit.status;
        }
        // Reached only if RunShow returns instead of throwing its exit request; -1 then fails the
        // checks for status 0.
        return -1;
    }
    test::TestMachine m{test::ShowConfig()};
};

TEST_F(ShowTest, WholeTimelineRunsToTheSignOff) {
    int status = Run();
    EXPECT_EQ(status, 0);
    EXPECT_GE(TickCount, ClosingEndTick);
    // The closing loop may overshoot its end by one tick at most.
    EXPECT_LT(TickCount, ClosingEndTick + 2);
    const std::string signOff = "orv has played: thank you for watching and listening.\r\n";
    // Guards the subtraction below, which would wrap around on output shorter than the message.
    ASSERT_GE(m.output.size(), signOff.size());
    EXPECT_EQ(m.output.substr(m.output.size() - signOff.size()), signOff) << "the last line";
    EXPECT_EQ(m->vga.Mode(), 0x03);
    EXPECT_EQ(m->pit.Period(), 65536u);
    // Frames take 1/70 s each: the run draws about 70 frames per 29.85 ticks.
    EXPECT_NEAR(static_cast<double>(m->FramesDrawn()),
                static_cast<double>(MicrosecondsOfTick(ClosingEndTick)) * 70 / 1e6, 3);
}

TEST_F(ShowTest, StepsOneFrameAtATimeUntilEscapeThenShutsDown) {
    StartShow();
    for (int frame = 0; frame < 70; ++frame) RunShowFrame();
    EXPECT_EQ(m->FramesDrawn(), 70u);
    EXPECT_EQ(Trace.size(), 70u);
    // 70 frames of 1/70 s make one second, or 29.85 ticks, of which 29 are complete.
    EXPECT_EQ(ShowTime(), 29u) << "a second of show time at 70 frames a second";
    EXPECT_FALSE(ShowEnded());
    m->keyboard.Press(ScanEscape);
    RunShowFrame();
    EXPECT_TRUE(ShowEnded());
    EXPECT_EQ(m->FramesDrawn(), 71u) << "the frame that sees Escape is drawn";
    // Escape only ends the show; the sign-off is printed by ShutDownShow.
    EXPECT_EQ(m.output.find("orv has played"), std::string::npos);
    int status = -1;
    try {
        ShutDownShow();
    } catch (const ExitRequest& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_NE(m.output.find("orv has played"), std::string::npos);
    EXPECT_EQ(m->vga.Mode(), 0x03);
}

TEST_F(ShowTest, SwitchingToRealtimeKeepsTheClockGoingFromWhereItStands) {
    // Puts the virtual clock 100 seconds ahead, so a switch that took over real time counted from
    // zero would set it back. After the switch it may gain less than a second.
    m->AdvanceTo(PitHz * 100);
    m->SetClockMode(ClockMode::Realtime);
    Poll();
    EXPECT_GE(m->scheduler.Now(), PitHz * 100);
    EXPECT_LT(m->scheduler.Now(), PitHz * 101) << "no jump back to the wall clock's start";
}

// The loop looks at the keyboard after drawing and presenting, so even a key that is already down
// lets one iteration through.
TEST_F(ShowTest, EscapeHeldAtStartStillDrawsOneFrame) {
    m->keyboard.Press(ScanEscape);
    FrameRoutine = [] { Trace.push_back("frame"); };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Trace, (std::vector<std::string>{"frame", "present"}));
    EXPECT_NE(m.output.find("orv has played"), std::string::npos);
}

TEST_F(ShowTest, EscapePressedAndReleasedBetweenSamplesIsNotSeen) {
    FrameRoutine = [] {
        Trace.push_back("frame");
        // The trace has one entry during the first frame and three during the second. The short
        // press in the first is gone by the time the key is sampled; the one in the second is held
        // and ends the show. Two frames take 28.6 ms, less than one clock tick of 33.5 ms, so no
        // tick has yet put another routine in the slot.
        if (Trace.size() == 1) {
            Machine::Current().keyboard.Press(ScanEscape);
            Machine::Current().keyboard.Release(ScanEscape);
        } else if (Trace.size() == 3) {
            Machine::Current().keyboard.Press(ScanEscape);
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Trace, (std::vector<std::string>{"frame", "present", "frame", "present"}));
}

TEST_F(ShowTest, ReachingTheShowsEndMidIterationFinishesTheIteration) {
    FrameRoutine = [] {
        Trace.push_back("frame");
        // The end of the show is not checked between drawing and presenting, so the present call
        // still follows.
        TickCount = ShowEndTick; // as if the tick arrived while drawing
    };
    PresentRoutine = [] {
        Trace.push_back("present");
        Machine::Current().keyboard.Press(ScanEscape); // seen at this iteration's own check
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Trace, (std::vector<std::string>{"frame", "present"}));
}

// Here Escape is not pressed, so the run goes on through the closing loop until ClosingEndTick.
// The two trace entries are the frame and present calls of the one iteration in which the end was
// reached.
TEST_F(ShowTest, ClosingLoopCallsTheClosingFrameOnly) {
    FrameRoutine = [] {
        Trace.push_back("frame");
        TickCount = ShowEndTick;
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Trace.size(), 2u) << "after the show's end neither slot is called again";
    EXPECT_GE(TickCount, ClosingEndTick);
}

} // namespace
} // namespace orv
