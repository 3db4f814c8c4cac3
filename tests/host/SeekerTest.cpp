// A seek lands on the picture that a run from the start shows first at that show time, backwards
// and forwards, and the UltraSound's sound from there on is the run's sound to the sample.
#include "host/view/Seeker.h"
#include "machine/VgaScanout.h"
#include "startup/Show.h"
#include "startup/Timeline.h"
#include "support/CaptureSink.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace orv {
namespace {

// What the monitor would show next: video memory and the DAC.
uint64_t ScreenHash(Machine& m) {
    const auto bytes = [](const uint8_t* data, size_t size) {
        return std::hash<std::string_view>{}({reinterpret_cast<const char*>(data), size});
    };
    uint64_t hash = bytes(m.vga.Dac(), 768);
    for (int plane = 0; plane < 4; ++plane) hash = hash * 31 + bytes(m.vga.Plane(plane), 65536);
    return hash;
}

MachineConfig UltraSoundShow() {
    MachineConfig config = test::ShowConfig();
    config.keys = nullptr;
    config.environment = {"ULTRASND=240,1,1,11,11"};
    return config;
}

struct Landing {
    uint32_t tick;
    uint64_t frames;
    uint64_t screen;
    uint64_t picture;           // the first retrace image at or past the target
    std::vector<int16_t> sound; // the half second after it
};

// Runs on for half a second of frames, listening.
std::vector<int16_t> Listen(Machine& m, const std::function<void()>& frame) {
    test::CaptureSink sink;
    m.audio = &sink;
    for (int i = 0; i < 35; ++i) frame();
    m.CatchUpSound();
    m.audio = nullptr;
    return sink.samples;
}

uint64_t ImageHash(const uint8_t* rgb) {
    return std::hash<std::string_view>{}({reinterpret_cast<const char*>(rgb), ScreenBytes});
}

// A run from the start, one frame after another, stopped at the end of the frame in which the
// first retrace at or past each target falls.
std::vector<Landing> FullRun(const std::vector<uint32_t>& targets) {
    ResetShow();
    test::TestMachine m{UltraSoundShow()};
    StartShow();
    uint32_t target = 0;
    std::optional<uint64_t> picture;
    const Subscription retraces = m->vga.OnRetrace([&] {
        if (ShowTime() >= target && !picture) picture = ImageHash(m->vga.RetraceImage());
    });
    std::vector<Landing> landings;
    for (uint32_t t : targets) {
        target = t;
        picture.reset();
        while (!picture) RunShowFrame();
        Landing l{ShowTime(), m->FramesDrawn(), ScreenHash(*m.machine), *picture, {}};
        l.sound = Listen(*m.machine, RunShowFrame);
        landings.push_back(std::move(l));
    }
    return landings;
}

// A show started up on an UltraSound, driven by a Seeker that notes the first picture it sees.
struct SeekedShow {
    test::TestMachine m{UltraSoundShow()};
    std::unique_ptr<Seeker> seeker;
    std::optional<uint64_t> seen;
    explicit SeekedShow(size_t maxMomentBytes = SIZE_MAX) {
        StartShow();
        seeker = std::make_unique<Seeker>(*m.machine, Seeker::KeepEveryTicks, maxMomentBytes);
        seeker->OnSeenRetrace([this] {
            if (!seen) seen = ImageHash(m->vga.RetraceImage());
        });
    }

    // The picture, the place and the sound after it are the full run's.
    void ExpectLanding(const Landing& expected) {
        EXPECT_EQ(ShowTime(), expected.tick);
        EXPECT_EQ(m->FramesDrawn(), expected.frames);
        EXPECT_EQ(ScreenHash(*m.machine), expected.screen) << "not the full run's frame";
        const std::vector<int16_t> sound = Listen(*m.machine, [this] { seeker->RunFrame(); });
        ASSERT_FALSE(sound.empty());
        EXPECT_TRUE(sound == expected.sound) << "not the full run's sound";
    }
    void SeekAndExpect(uint32_t tick, const Landing& expected) {
        seen.reset();
        seeker->SeekToTick(tick);
        ASSERT_TRUE(seen) << "the landing retrace is seen";
        EXPECT_EQ(*seen, expected.picture) << "not the full run's first picture there";
        ExpectLanding(expected);
    }
};

TEST(Seeker, LandsOnTheFullRunsFrameAndSoundBackwardsAndForwards) {
    // Segment starts and the ticks between them; the last lies beyond what the show has seen.
    const std::vector<uint32_t> targets = {420, SegmentFirstEntry[3], SegmentFirstEntry[3] + 37,
                                           SegmentFirstEntry[6] + 5, 2500};
    ASSERT_TRUE(std::is_sorted(targets.begin(), targets.end()));
    const std::vector<Landing> expected = FullRun(targets);

    ResetShow();
    SeekedShow show;
    while (ShowTime() < 1300) show.seeker->RunFrame();
    EXPECT_GE(show.seeker->Kept(), 1300u / Seeker::KeepEveryTicks) << "a moment every two seconds";

    // Backwards first, then forwards within and past what was seen.
    for (size_t i : {3u, 0u, 2u, 1u, 4u, 0u}) {
        SCOPED_TRACE(targets[i]);
        show.SeekAndExpect(targets[i], expected[i]);
    }
}

TEST(Seeker, LookingAheadLeavesTheShowWhereItStoodAndSeeksLandFromThere) {
    const std::vector<uint32_t> targets = {420, 2500, 2200};
    const std::vector<Landing> expected = FullRun({420, 2200, 2500});

    ResetShow();
    SeekedShow show;
    show.SeekAndExpect(targets[0], expected[0]);
    show.seeker->SeekToTick(targets[0]);
    const size_t keptBefore = show.seeker->Kept();
    // Little steps, each shorter than the stretch between two kept moments.
    while (show.seeker->Kept() < keptBefore + 2500 / Seeker::KeepEveryTicks)
        ASSERT_TRUE(show.seeker->LookAhead(50));
    {
        SCOPED_TRACE("after looking ahead");
        show.ExpectLanding(expected[0]);
    }
    for (auto [target, landing] : {std::pair{2500u, expected[2]}, std::pair{2200u, expected[1]}}) {
        SCOPED_TRACE(target);
        show.SeekAndExpect(target, landing);
    }
}

// A seek run in slices, as the hosts run one into unseen ground, and seeks in a show whose
// moments ran out of room land where a whole seek with every moment does.
TEST(Seeker, SeeksInSlicesAndWithFewerMomentsLandAsAWholeOneDoes) {
    const std::vector<Landing> expected = FullRun({420, 2500});
    {
        ResetShow();
        SeekedShow show;
        show.seeker->BeginSeek(2500);
        int slices = 1;
        while (!show.seeker->ContinueSeek(std::chrono::steady_clock::duration::zero())) ++slices;
        EXPECT_GT(slices, 100) << "a frame a slice when the slice is empty";
        ASSERT_TRUE(show.seen);
        EXPECT_EQ(*show.seen, expected[1].picture);
        show.ExpectLanding(expected[1]);
    }
    ResetShow();
    // Room for the cursor and a few moments only.
    SeekedShow show(8u << 20);
    while (ShowTime() < 2600) show.seeker->RunFrame();
    EXPECT_LT(show.seeker->Kept(), 2600u / Seeker::KeepEveryTicks / 2);
    EXPECT_LT(show.seeker->MomentBytes(), 12u << 20);
    for (size_t i : {1u, 0u}) {
        SCOPED_TRACE(i);
        show.SeekAndExpect(i ? 2500 : 420, expected[i]);
    }
}

} // namespace
} // namespace orv
