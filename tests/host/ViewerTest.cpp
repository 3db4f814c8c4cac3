// The viewer core that the window and the page share.
#include "host/view/Viewer.h"
#include "startup/Show.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orv {
namespace {

constexpr auto NoTime = std::chrono::steady_clock::duration::zero();

// A seek into unseen ground runs in slices, the bar counting the replay on; Escape stops it and
// ends the show, and a seek queued behind Escape cannot put the key back by restoring a moment.
TEST(Viewer, EscapeDuringASeekEndsTheShowAndNoSeekAfterItTakesItBack) {
    ResetShow();
    test::TestMachine m{test::ShowConfig()};
    StartShow();
    Viewer viewer(*m.machine);
    viewer.SeekToTick(SegmentFirstEntry[20]);
    for (int slice = 0; slice < 50; ++slice) viewer.Advance(NoTime);
    ASSERT_TRUE(viewer.Seeking());
    EXPECT_GE(viewer.Bar().tick, 15u) << "the bar shows how far the replay has come";
    EXPECT_TRUE(viewer.TakeNewPicture()) << "and the picture moves on with it";
    EXPECT_NE(viewer.StatusLine().find("SEG 01/24"), std::string::npos) << viewer.StatusLine();

    viewer.End();
    EXPECT_FALSE(viewer.Seeking());
    viewer.SeekToTick(SegmentFirstEntry[3]);
    EXPECT_TRUE(viewer.Apply(Control::Start));
    EXPECT_FALSE(viewer.Seeking());
    for (int frame = 0; frame < 3 && !ShowEnded(); ++frame) viewer.Advance(NoTime);
    EXPECT_TRUE(ShowEnded());
    EXPECT_LT(ShowTime(), SegmentFirstEntry[3]);
}

} // namespace
} // namespace orv
