// The whole show, run deterministically and headless, then reset and run again in the same
// process: the script's landmarks read tick by tick from the scene variables, and the two runs'
// pictures and sound compared. One test, since each run of the show takes many seconds.
#include "WholeShowRun.h"
#include "content/pictures/LightCoords.h"
#include "display/Palette.h"
#include "scenes/Segments.h"
#include "startup/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

using test::ScriptSnapshot;
using Script = std::vector<ScriptSnapshot>;
using Field = int64_t ScriptSnapshot::*;

// One expected reading. The field is a pointer to a member of ScriptSnapshot, so a single table
// can mix different variables and one loop can read them as script[tick].*field; it accepts only
// int64_t members, so the routine slots are checked separately.
struct Value {
    const char* what;
    uint32_t tick;
    Field field;
    int64_t value;
};

// Looks at entry 0, which the recorder takes after ResetShow and before RunShow, so these are the
// values the show starts from. CheckRoutines begins at tick 1, which leaves the starting routine
// slots to be checked here.
void CheckStart(const ScriptSnapshot& s) {
    EXPECT_EQ(s.fade, 0);
    EXPECT_EQ(s.blend, 32);
    EXPECT_EQ(s.offsetX1, -200);
    EXPECT_EQ(s.offsetX2, 200);
    EXPECT_EQ(s.depth1, 0);
    EXPECT_EQ(s.depth2, -200);
    EXPECT_EQ(s.tunnelCount, 0);
    EXPECT_EQ(s.tunnelStart, 4000);
    EXPECT_EQ(s.bumpBias, 241);
    EXPECT_EQ(s.frame, &Segment01Frame);
    EXPECT_EQ(s.present, &CycleOverlayPalette);
}

// Values that a variable first takes on the given tick: on the tick before it differed.
void CheckLandmarks(const Script& script) {
    // Ticks here must be at least 1, since the loop below also reads the entry before. Rows that
    // share a name and tick check that the two quads move as mirror images.
    const Value landmarks[] = {
        {"fade-in done", 135, &ScriptSnapshot::fade, 0},
        {"crossfade done", 310, &ScriptSnapshot::blend, 63},
        {"quads in", 427, &ScriptSnapshot::offsetX1, -100},
        {"quads in", 427, &ScriptSnapshot::offsetX2, 100},
        {"shade map blended up", 1375, &ScriptSnapshot::blend, 63},
        {"shade map blended down", 1474, &ScriptSnapshot::blend, 0},
        {"fade-out done", 1888, &ScriptSnapshot::fade, 63},
        // The first frame's ShowBackdrop undoes the carry of tick 1921.
        {"backdrop faded in", 2006, &ScriptSnapshot::fade, 0},
        {"tunnel complete", 2215, &ScriptSnapshot::tunnelCount, 127},
        {"backdrop black", 2826, &ScriptSnapshot::fade, 63},
        {"ramps faded in", 3017, &ScriptSnapshot::fade, 0},
        {"quads in from the left", 3227, &ScriptSnapshot::offsetX1, -80},
        {"quads in from the right", 3227, &ScriptSnapshot::offsetX2, 80},
        {"quads crossed", 3428, &ScriptSnapshot::offsetX1, 80},
        {"quads crossed", 3428, &ScriptSnapshot::offsetX2, -80},
        {"quads back", 5141, &ScriptSnapshot::offsetX1, 80},
        {"quads centred", 6172, &ScriptSnapshot::offsetX1, 0},
        {"quads centred", 6172, &ScriptSnapshot::offsetX2, 0},
    };
    for (const Value& l : landmarks) {
        EXPECT_EQ(script[l.tick].*l.field, l.value) << l.what << " at tick " << l.tick;
        // Pins the arrival to the exact tick. The fade, for example, must be 0 at tick 135 and
        // something else at 134, so reaching the value early fails as well as reaching it late.
        EXPECT_NE(script[l.tick - 1].*l.field, l.value) << l.what << " before tick " << l.tick;
    }
}

// Checks values on a single tick only, without looking at the tick before. They show how far a
// movement got by then, so a wrong speed or a shifted start shows up here even if the landmarks
// still hold.
void CheckSegmentEnds(const Script& script) {
    const Value ends[] = {
        {"segment 1", 176, &ScriptSnapshot::offsetX1, -218},
        {"segment 1", 176, &ScriptSnapshot::offsetX2, 218},
        {"crossfade from the first picture", 177, &ScriptSnapshot::blend, 0},
        {"segment 7", 1920, &ScriptSnapshot::offsetX1, -484},
        {"segment 7", 1920, &ScriptSnapshot::offsetX2, 484},
        {"segment 7", 1920, &ScriptSnapshot::shadePhase, 577},
        {"segment 9", 2691, &ScriptSnapshot::tunnelStart, -4300},
        {"segment 10", 2883, &ScriptSnapshot::threshold, 38},
        {"segment 11", 3268, &ScriptSnapshot::depth1, 180},
        {"segment 11", 3268, &ScriptSnapshot::depth2, -20},
        {"segment 12", 3653, &ScriptSnapshot::depth1, 361},
        {"segment 12", 3653, &ScriptSnapshot::depth2, 161},
        {"segment 13", 4231, &ScriptSnapshot::depth1, 45},
        {"segment 13", 4231, &ScriptSnapshot::depth2, -177},
        {"segment 14", 4423, &ScriptSnapshot::offsetX1, 272},
        {"segment 15", 4616, &ScriptSnapshot::offsetX1, 465},
        {"segment 16", 4808, &ScriptSnapshot::offsetX1, 273},
        {"segment 16", 4808, &ScriptSnapshot::offsetX2, -273},
        {"closing", ClosingEndTick, &ScriptSnapshot::depth1, 14990},
    };
    for (const Value& e : ends)
        EXPECT_EQ(script[e.tick].*e.field, e.value) << e.what << ", tick " << e.tick;
}

// Covers the spans between the single ticks that the tables name: limits over the whole run, and
// values that must stay put once reached. An ASSERT leaves this function at the first bad tick, so
// a broken hold gives one failure instead of hundreds, and the test goes on to its next check.
void CheckStretches(const Script& script) {
    for (uint32_t tick = 0; tick <= ClosingEndTick; ++tick) {
        const ScriptSnapshot& s = script[tick];
        // The recorder fills the entries of skipped ticks from the next frame it sees. If frames
        // saw ticks 9 and 11 only, entry 10 would carry the number 11 and fail here.
        ASSERT_EQ(s.tick, tick) << "no frame saw this tick";
        ASSERT_LE(s.tunnelCount, 127) << tick;
        ASSERT_LE(s.fade, 63) << tick;
        ASSERT_GE(s.blend, 0) << tick;
        ASSERT_LE(s.blend, 63) << tick;
        if (tick >= 427 && tick <= 1728) {
            ASSERT_EQ(s.offsetX1, -100) << tick;
        }
        // The upper bound is exclusive: the blend has to leave 63 after this hold, because the
        // landmarks require it to arrive at 63 anew on tick 1375.
        if (tick >= 310 && tick < 1344) {
            ASSERT_EQ(s.blend, 63) << tick;
        }
        if (tick >= 1888 && tick < 1921) {
            ASSERT_EQ(s.fade, 63) << tick;
        }
        // From 2509 on the tunnel is past the viewer and DrawPanelTunnel draws nothing.
        if (tick >= 2306) {
            // Comparing the two conditions tests both directions: the start must not be below -350
            // from tick 2306 to 2508, and must be below it from 2509 on.
            ASSERT_EQ(s.tunnelStart < -350, tick >= 2509) << tick;
        }
        // The gear train's coordinates are drawn for the copper giant's belts as this segment
        // holds them.
        if (SegmentOfTick(tick) == 20) {
            // Only the combination is fixed, not the shifts themselves: raising u by 1 and v by 2
            // leaves it unchanged. The mask compares modulo 256, so a negative difference wraps
            // too, -1 becoming 255.
            ASSERT_EQ((2 * s.lightShiftU - s.lightShiftV) & 0xff, pictures::GearTrainBeltPhase)
                << "2u - v of the light shifts, tick " << tick;
        }
        if (tick >= 6172) {
            ASSERT_EQ(s.offsetX1, 0) << tick;
            ASSERT_EQ(s.offsetX2, 0) << tick;
        }
    }
}

// The table is indexed by segment number, with an unused null at 0. Repeated names are segments
// that keep an earlier one's frame routine: 2 runs that of 1, 6 and 7 that of 5, and 10 that of 9.
void CheckRoutines(const Script& script) {
    const Routine frames[SegmentCount + 1] = {
        nullptr,        Segment01Frame, Segment01Frame, Segment03Frame, Segment04Frame,
        Segment05Frame, Segment05Frame, Segment05Frame, Segment08Frame, Segment09Frame,
        Segment09Frame, Segment11Frame, Segment12Frame, Segment13Frame, Segment14Frame,
        Segment15Frame, Segment16Frame, Segment17Frame, Segment18Frame, Segment19Frame,
        Segment20Frame, Segment21Frame, Segment22Frame, Segment23Frame, Segment24Frame};
    for (uint32_t tick = 1; tick <= ClosingEndTick; ++tick) {
        const uint32_t segment = SegmentOfTick(tick);
        ASSERT_EQ(script[tick].frame, frames[segment]) << "tick " << tick;
        // Both slots must already be switched when the first frame of a segment runs, so segment
        // 8's first tick has to show the sepia routine and segment 11's first tick the usual one.
        const bool sepia = segment >= 8 && segment <= 10;
        ASSERT_EQ(script[tick].present, sepia ? &UploadSepiaRamp : &CycleOverlayPalette)
            << "tick " << tick;
    }
}

// Takes a copy because sorting destroys the playing order, which the caller still compares.
// std::unique drops only neighbouring repeats, hence the sort: 5, 3, 5 becomes 3, 5, 5 and counts
// as 2.
uint64_t DistinctCount(std::vector<uint64_t> hashes) {
    std::sort(hashes.begin(), hashes.end());
    return static_cast<uint64_t>(std::unique(hashes.begin(), hashes.end()) - hashes.begin());
}

TEST(WholeShowTest, FollowsTheScriptAndRunsAgainIdenticallyAfterAReset) {
    const test::ShowRecord first = test::RecordWholeShow();
    const test::ShowRecord second = test::RecordWholeShow();
    for (const test::ShowRecord* run : {&first, &second}) {
        ASSERT_EQ(run->status, 0) << "the show did not reach its sign-off";
        // Entry 0 plus one for each tick. The helpers index the script without checking bounds, up
        // to ClosingEndTick, so this has to stop the test before they run.
        ASSERT_EQ(run->ticks.size(), ClosingEndTick + 1);
    }
    // Checking the first run's script is enough, since the second run's entries are compared with
    // it below.
    const Script& script = first.ticks;
    {
        SCOPED_TRACE("initial values");
        CheckStart(script[0]);
    }
    {
        SCOPED_TRACE("landmarks");
        CheckLandmarks(script);
    }
    {
        SCOPED_TRACE("segment ends");
        CheckSegmentEnds(script);
    }
    {
        SCOPED_TRACE("holds and limits");
        CheckStretches(script);
    }
    {
        SCOPED_TRACE("routine slots");
        CheckRoutines(script);
    }
    // One picture every 7 retraces: about 2180 over the show and its closing. Comparing them
    // means something only because the picture keeps changing.
    const std::vector<uint64_t>& pictures = first.retraceHashes;
    EXPECT_GT(pictures.size(), 2100u);
    // With 2180 pictures, more than 1962 must be different, which leaves room for passages that
    // stand still or repeat.
    EXPECT_GT(DistinctCount(pictures), pictures.size() * 9 / 10);
    EXPECT_EQ(pictures, second.retraceHashes);
    EXPECT_EQ(script, second.ticks);
    // The UltraSound played through the whole show, at 19 kHz or more, and not silence.
    EXPECT_GT(first.soundFrames, uint64_t{ClosingEndTick} * 19000 / 30);
    EXPECT_GT(first.soundPeak, 4000);
    EXPECT_EQ(first.soundFrames, second.soundFrames);
    EXPECT_EQ(first.soundHash, second.soundHash);
}

} // namespace
} // namespace orv
