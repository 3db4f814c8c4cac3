// The one list of scenes against the routines it names: each routine counts its calls under its
// own row, so that the row's set-ups run on its first call, and each tick handler stores the
// frame routine its row gives.
#include "scenes/SceneList.h"
#include "resources/ResourceFile.h"
#include "startup/ShowState.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The row a routine is named after: the first that uses it.
uint32_t HomeOf(Routine frame) {
    for (uint32_t segment = 1; segment <= SegmentCount; ++segment)
        if (SceneOf(segment).frame == frame) return segment;
    return 0;
}

TEST(SceneListTest, EveryRoutineCountsItselfUnderItsOwnRow) {
    test::TestMachine m{test::ShowConfig()};
    ResetShow();
    LoadResources();
    for (uint32_t segment = 1; segment <= SegmentCount; ++segment) {
        SCOPED_TRACE(segment);
        const Scene& scene = SceneOf(segment);
        auto ticks = TickCallCount;
        ++ticks[segment - 1];
        scene.tick();
        EXPECT_EQ(TickCallCount, ticks);
        EXPECT_EQ(FrameRoutine, scene.frame);

        const uint32_t home = HomeOf(scene.frame);
        EXPECT_TRUE(home == segment || !scene.frameSetUp)
            << "a set-up on a row whose frame routine is named after another";
        auto frames = FrameCallCount;
        ++frames[home - 1];
        scene.frame();
        EXPECT_EQ(FrameCallCount, frames);
    }
}

} // namespace
} // namespace orv
