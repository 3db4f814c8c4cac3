// The viewer's controls: where each seek goes near the edges of the show and of its segments,
// and the bar, whose progress line answers a click with the time it shows there.
#include "host/view/Controls.h"
#include "host/view/ShowBar.h"
#include "sound/SoundDriver.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

// Goes through whole microseconds, so At(100) is the tick at 100,000,000 microseconds; a fraction
// of a microsecond is cut off.
uint32_t At(double seconds) {
    return static_cast<uint32_t>(TickAtMicroseconds(static_cast<uint64_t>(seconds * 1e6)));
}

TEST(Controls, KeysNamedAsSdlNamesThem) {
    EXPECT_EQ(ControlForKey("Space"), Control::PauseResume);
    EXPECT_EQ(ControlForKey("PageUp"), Control::PreviousSegment);
    EXPECT_EQ(ControlForKey("Up"), Control::PreviousSegment);
    // Up and PageUp share one control, so the mapping from keys is many to one; an unmapped key
    // gives Control::None.
    EXPECT_EQ(ControlForKey("Down"), Control::NextSegment);
    EXPECT_EQ(ControlForKey("."), Control::Step);
    EXPECT_EQ(ControlForKey("]"), Control::Faster);
    EXPECT_EQ(ControlForKey("F12"), Control::None) << "the screenshot key is the window's own";
    EXPECT_EQ(ControlForKey("Escape"), Control::None);
}

TEST(Controls, SeekTargetsAtTheEdges) {
    // The table is indexed by segment number counted from 1: "next" from tick 0 leads to entry 2,
    // and entry SegmentCount is the start of the last segment.
    const uint32_t third = SegmentFirstEntry[3];
    struct Case {
        Control control;
        uint32_t from, expected;
    };
    // Back and Forward move ten seconds and stop at the edges: from 4 s back gives 0, and from
    // five ticks before ShowEndTick forward gives ShowEndTick. Where there is nothing further to
    // go to, the target is the starting tick itself, as for "next" inside the last segment.
    for (const Case& c : {
             Case{Control::Back, At(100), At(90)},
             Case{Control::Back, At(4), 0},
             Case{Control::Forward, At(100), At(110)},
             Case{Control::Forward, ShowEndTick - 5, ShowEndTick},
             Case{Control::Forward, ClosingEndTick - 1, ClosingEndTick - 1},
             // Just past a segment's start, "previous" is the segment before; further in, its own.
             Case{Control::PreviousSegment, third + 3, SegmentFirstEntry[2]},
             Case{Control::PreviousSegment, third + PreviousSegmentGraceTicks, third},
             Case{Control::PreviousSegment, 10, 0},
             Case{Control::NextSegment, third, SegmentFirstEntry[4]},
             Case{Control::NextSegment, 0, SegmentFirstEntry[2]},
             Case{Control::NextSegment, SegmentFirstEntry[SegmentCount] + 1,
                  SegmentFirstEntry[SegmentCount] + 1},
             Case{Control::Start, At(100), 0},
             Case{Control::Step, 41, 42},
         }) {
        EXPECT_EQ(ControlTarget(c.control, c.from), c.expected)
            << static_cast<int>(c.control) << " from " << c.from;
    }
}

TEST(Controls, SpeedStaysWithinAQuarterAndFourTimes) {
    int exponent = 0;
    for (int i = 0; i < 5; ++i) exponent = ChangeSpeed(Control::Faster, exponent);
    EXPECT_EQ(exponent, FastestSpeedExponent);
    // These steps start from the fastest speed, not from normal, so they must cross the whole
    // range and then stay on its lower limit.
    for (int i = 0; i < 9; ++i) exponent = ChangeSpeed(Control::Slower, exponent);
    EXPECT_EQ(exponent, SlowestSpeedExponent);
}

TEST(ShowBar, StatusLineFitsAndSaysWhereTheShowIs) {
    BarState state{At(100), -1, true, false, SoundBlasterProCard};
    state.tick = At(100);
    // 100 seconds reads as 01:40.0 and the exponent -1 as 1/2X. The segment number is padded to
    // two digits, which the expected text rebuilds so that it doesn't depend on which segment that
    // tick falls in.
    EXPECT_EQ(BarStatusLine(state),
              "01:40.0 / 03:37.3  SEG " + std::string(SegmentOfTick(state.tick) < 10 ? "0" : "") +
                  std::to_string(SegmentOfTick(state.tick)) + "/24  SB PRO  PAUSED  1/2X");
    // The longest line still fits between the margins.
    state.tick = ClosingEndTick;
    state.speedExponent = SlowestSpeedExponent;
    state.card = NoSoundCard;
    // Each character takes 6 pixels, and 12 pixels of the width are kept free for the margins.
    EXPECT_LE(BarStatusLine(state).size() * 6, static_cast<size_t>(BarWidth - 12));
}

TEST(ShowBar, AClickOnThePositionMarkSeeksToItsTime) {
    // The help text can change the bar's height, so the mark is searched for in both layouts
    // instead of at a fixed row.
    for (bool help : {false, true}) {
        const BarState state{At(123), 0, false, help, UltraSoundCard};
        const std::vector<uint32_t> pixels = DrawBar(state);
        const int height = BarHeight(state);
        // The scan below indexes by width and height, so a wrong size has to stop the test here.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(BarWidth * height));
        // The position mark is the only yellow: find its middle column.
        int first = -1, last = -1, row = -1;
        // Only the row loop looks at `first`; the column loop always finishes its row, so `last`
        // ends on the rightmost yellow pixel of the first row that has one.
        for (int y = 0; y < height && first < 0; ++y)
            for (int x = 0; x < BarWidth; ++x)
                if (pixels[static_cast<size_t>(y) * BarWidth + x] == 0xFFFFD040) {
                    if (first < 0) first = x, row = y;
                    last = x;
                }
        ASSERT_GE(first, 0) << "no position mark";
        const auto tick = BarTickAt(state, (first + last) / 2, row + 3);
        ASSERT_TRUE(tick.has_value());
        // One pixel column covers many ticks, so a click can't return the exact tick; a
        // three-hundredth of the bar's length is allowed.
        EXPECT_NEAR(static_cast<double>(*tick), state.tick, BarLengthTicks() / 300.0);
        EXPECT_FALSE(BarTickAt(state, (first + last) / 2, 0)) << "the text is no button";
        // The result is an optional, so this asks for a real answer of tick 0, which an empty
        // result would not equal.
        EXPECT_EQ(BarTickAt(state, 3, row + 3), 0u) << "the margin left of the line is its start";
        EXPECT_EQ(BarTickAt(state, BarWidth - 3, row + 3), BarLengthTicks());
    }
}

} // namespace
} // namespace orv
