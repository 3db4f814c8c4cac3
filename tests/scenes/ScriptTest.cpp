// The script's landmarks, read tick by tick from the scene variables while the clock's handler
// walks the whole timeline and the closing.
#include "display/Fade.h"
#include "display/Palette.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/PanelTunnel.h"
#include "geometry/PictureQuad.h"
#include "scenes/SceneFramework.h"
#include "scenes/Segments.h"
#include "scenes/ShadeMapScenes.h"
#include "startup/Clock.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

struct Snapshot {
    uint8_t fade;
    int32_t blend;
    int32_t offsetX1, offsetX2, depth1, depth2;
    uint32_t tunnelCount;
    int32_t tunnelStart;
    uint8_t threshold;
    uint32_t shadePhase;
    uint8_t bumpBias;
    Routine frame, present;
};

Snapshot Take() {
    return {FadeLevel,  BlendPos,     QuadOffsetX1,     QuadOffsetX2,  QuadDepth1,
            QuadDepth2, TunnelCount,  TunnelStartDepth, WarpThreshold, ShadeMapPhase,
            BumpBias,   FrameRoutine, PresentRoutine};
}

// Entry t: the variables right after tick t (entry 0: before the first tick).
std::vector<Snapshot> WalkWholeScript() {
    test::TestMachine machine;
    std::vector<Snapshot> ticks{Take()};
    TickCount = 0;
    while (TickCount < ClosingEndTick) {
        ClockTick();
        ticks.push_back(Take());
    }
    return ticks;
}

class ScriptTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { script = new std::vector<Snapshot>(WalkWholeScript()); }
    static void TearDownTestSuite() { delete script; }
    static const Snapshot& At(uint32_t tick) { return (*script)[tick]; }
    static std::vector<Snapshot>* script;
};
std::vector<Snapshot>* ScriptTest::script = nullptr;

TEST_F(ScriptTest, StartsFromTheDocumentedValues) {
    const Snapshot& s = At(0);
    EXPECT_EQ(s.fade, 0);
    EXPECT_EQ(s.blend, 32);
    EXPECT_EQ(s.offsetX1, -200);
    EXPECT_EQ(s.offsetX2, 200);
    EXPECT_EQ(s.depth1, 0);
    EXPECT_EQ(s.depth2, -200);
    EXPECT_EQ(s.tunnelCount, 0u);
    EXPECT_EQ(s.tunnelStart, 4000);
    EXPECT_EQ(s.bumpBias, 241);
    EXPECT_EQ(s.frame, &Segment01Frame);
    EXPECT_EQ(s.present, &CycleOverlayPalette);
}

// A value that a variable first takes on a given tick: it differs on the tick before.
struct Landmark {
    const char* what;
    uint32_t tick;
    int64_t (*read)(const Snapshot&);
    int64_t value;
};

TEST_F(ScriptTest, LandmarksFallOnTheirTicks) {
    const Landmark landmarks[] = {
        {"fade-in done", 135, [](const Snapshot& s) -> int64_t { return s.fade; }, 0},
        {"crossfade done", 310, [](const Snapshot& s) -> int64_t { return s.blend; }, 63},
        {"quads in", 427, [](const Snapshot& s) -> int64_t { return s.offsetX1; }, -100},
        {"quads in", 427, [](const Snapshot& s) -> int64_t { return s.offsetX2; }, 100},
        {"shade blend up", 1375, [](const Snapshot& s) -> int64_t { return s.blend; }, 63},
        {"shade blend down", 1474, [](const Snapshot& s) -> int64_t { return s.blend; }, 0},
        {"fade-out done", 1888, [](const Snapshot& s) -> int64_t { return s.fade; }, 63},
        {"backdrop faded in", 2005, [](const Snapshot& s) -> int64_t { return s.fade; }, 0},
        {"tunnel complete", 2215, [](const Snapshot& s) -> int64_t { return s.tunnelCount; }, 127},
        {"backdrop black", 2826, [](const Snapshot& s) -> int64_t { return s.fade; }, 63},
        {"ramps faded in", 3017, [](const Snapshot& s) -> int64_t { return s.fade; }, 0},
        {"quads at -80", 3227, [](const Snapshot& s) -> int64_t { return s.offsetX1; }, -80},
        {"quads at 80", 3227, [](const Snapshot& s) -> int64_t { return s.offsetX2; }, 80},
        {"quads crossed", 3428, [](const Snapshot& s) -> int64_t { return s.offsetX1; }, 80},
        {"quads crossed", 3428, [](const Snapshot& s) -> int64_t { return s.offsetX2; }, -80},
        {"quads slide in", 5141, [](const Snapshot& s) -> int64_t { return s.offsetX1; }, 80},
        {"quads centred", 6172, [](const Snapshot& s) -> int64_t { return s.offsetX1; }, 0},
        {"quads centred", 6172, [](const Snapshot& s) -> int64_t { return s.offsetX2; }, 0},
    };
    for (const Landmark& l : landmarks) {
        EXPECT_EQ(l.read(At(l.tick)), l.value) << l.what << " at tick " << l.tick;
        EXPECT_NE(l.read(At(l.tick - 1)), l.value) << l.what << " already before " << l.tick;
    }
}

TEST_F(ScriptTest, SegmentEndsLeaveTheDocumentedValues) {
    EXPECT_EQ(At(176).offsetX1, -218);
    EXPECT_EQ(At(176).offsetX2, 218);
    EXPECT_EQ(At(177).blend, 0) << "the crossfade starts from the first picture exactly";
    EXPECT_EQ(At(1920).offsetX1, -484);
    EXPECT_EQ(At(1920).offsetX2, 484);
    EXPECT_EQ(At(1920).shadePhase, 577u);
    EXPECT_EQ(At(2691).tunnelStart, -4300);
    EXPECT_EQ(At(2883).threshold, 38);
    EXPECT_EQ(At(3268).depth1, 180);
    EXPECT_EQ(At(3268).depth2, -20);
    EXPECT_EQ(At(3653).depth1, 361);
    EXPECT_EQ(At(3653).depth2, 161);
    EXPECT_EQ(At(4231).depth1, 45);
    EXPECT_EQ(At(4231).depth2, -177);
    EXPECT_EQ(At(4423).offsetX1, 272);
    EXPECT_EQ(At(4616).offsetX1, 465);
    EXPECT_EQ(At(4808).offsetX1, 273);
    EXPECT_EQ(At(4808).offsetX2, -273);
    EXPECT_EQ(At(ClosingEndTick).depth1, 14990);
}

TEST_F(ScriptTest, HoldsAndLimitsKeepForTheirWholeStretch) {
    for (uint32_t tick = 0; tick <= ClosingEndTick; ++tick) {
        const Snapshot& s = At(tick);
        ASSERT_LE(s.tunnelCount, 127u) << tick;
        ASSERT_LE(s.fade, 63) << tick;
        ASSERT_GE(s.blend, 0) << tick;
        ASSERT_LE(s.blend, 63) << tick;
        if (tick >= 427 && tick <= 1728) {
            ASSERT_EQ(s.offsetX1, -100) << tick;
        }
        if (tick >= 310 && tick < 1344) {
            ASSERT_EQ(s.blend, 63) << tick;
        }
        if (tick >= 1888 && tick < 1921) {
            ASSERT_EQ(s.fade, 63) << tick;
        }
        // The tunnel is past the viewer from here on: DrawPanelTunnel draws nothing.
        if (tick >= 2306) {
            ASSERT_EQ(s.tunnelStart < -350, tick >= 2509) << tick;
        }
        if (tick >= 6172) {
            ASSERT_EQ(s.offsetX1, 0) << tick;
            ASSERT_EQ(s.offsetX2, 0) << tick;
        }
    }
}

TEST_F(ScriptTest, EveryTickStoresItsSegmentsRoutines) {
    const Routine frames[SegmentCount + 1] = {
        nullptr,        Segment01Frame, Segment01Frame, Segment03Frame, Segment04Frame,
        Segment05Frame, Segment05Frame, Segment05Frame, Segment08Frame, Segment09Frame,
        Segment09Frame, Segment11Frame, Segment12Frame, Segment13Frame, Segment14Frame,
        Segment15Frame, Segment16Frame, Segment17Frame, Segment18Frame, Segment19Frame,
        Segment20Frame, Segment21Frame, Segment22Frame, Segment23Frame, Segment24Frame};
    for (uint32_t tick = 1; tick <= ClosingEndTick; ++tick) {
        const uint32_t segment = SegmentOfTick(tick);
        ASSERT_EQ(At(tick).frame, frames[segment]) << "tick " << tick;
        const bool sepia = segment >= 8 && segment <= 10;
        ASSERT_EQ(At(tick).present, sepia ? &UploadSepiaRamp : &CycleOverlayPalette)
            << "tick " << tick;
    }
}

} // namespace
} // namespace orv
