// Snapshots of the show state taken at every segment start of a run, restored after the run has
// gone on to its end, continue with the same frames as the run did. The script is played by hand
// here, one tick then one frame, so that the virtual PC's clock does not take part; the only
// memory of the virtual PC that the scenes write, the work buffers, is kept beside each snapshot.
#include "resources/Frame.h"
#include "resources/ResourceFile.h"
#include "resources/WorkBuffers.h"
#include "startup/Clock.h"
#include "startup/ShowState.h"
#include "startup/Timeline.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace orv {
namespace {

uint64_t FrameHash() {
    const auto bytes = [](const uint8_t* data, size_t size) {
        return std::hash<std::string_view>{}({reinterpret_cast<const char*>(data), size});
    };
    return bytes(RgbFrame, sizeof RgbFrame) * 31 + bytes(OverlayLayer, sizeof OverlayLayer);
}

// Ticks `from` + 1 to `to`, each followed by one frame; the hash after each frame.
std::vector<uint64_t> Play(uint32_t from, uint32_t to) {
    std::vector<uint64_t> hashes;
    for (TickCount = from + 1; TickCount <= to; ++TickCount) {
        if (TickCount < ShowEndTick) {
            Timeline[TickCount]();
        } else {
            Segment24Tick();
        }
        ++FramePhase;
        FrameRoutine();
        PresentRoutine();
        hashes.push_back(FrameHash());
    }
    TickCount = to;
    return hashes;
}

struct Taken {
    ShowSnapshot show;
    std::vector<uint8_t> workBuffers;
};

TEST(SnapshotTest, EverySegmentStartRestoredLaterContinuesAsTheRunDid) {
    test::TestMachine m{test::ShowConfig()};
    ResetShow();
    LoadResources();
    const auto workBuffers = [] {
        return std::vector<uint8_t>(LightMapA, LightMapA + WorkBuffersSize);
    };

    std::vector<Taken> taken(SegmentCount + 1);
    std::vector<uint64_t> run;
    for (uint32_t segment = 1; segment <= SegmentCount; ++segment) {
        taken[segment] = {SaveShowState(), workBuffers()};
        const uint32_t end =
            segment < SegmentCount ? SegmentFirstEntry[segment + 1] - 1 : ClosingEndTick;
        const std::vector<uint64_t> played = Play(TickCount, end);
        run.insert(run.end(), played.begin(), played.end());
    }
    ASSERT_EQ(run.size(), ClosingEndTick);

    // Backwards, as a viewer seeking back would.
    for (uint32_t segment = SegmentCount; segment >= 1; --segment) {
        SCOPED_TRACE(segment);
        RestoreShowState(taken[segment].show);
        std::copy(taken[segment].workBuffers.begin(), taken[segment].workBuffers.end(), LightMapA);
        const uint32_t from = TickCount;
        const std::vector<uint64_t> again = Play(from, from + 200);
        ASSERT_TRUE(std::equal(again.begin(), again.end(), run.begin() + from))
            << "the frames after the restored segment start differ from the run's";
    }
}

} // namespace
} // namespace orv
