// The show's module against the show's script, walked by our own loader and sequencer with the
// UltraSound's pacing: every segment boundary of the script has a pattern boundary within three
// clock ticks, and the song comes back to its start when the show ends.
#include "platform/Hardware.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "startup/Clock.h"
#include "startup/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace orv {
namespace {

constexpr double ClockTickUs = 1e6 * ClockDivisor / PitHz;

// The script entries where a segment's handler takes over from the previous one.
std::vector<uint32_t> SegmentBoundaries() {
    std::vector<uint32_t> entries;
    for (uint32_t entry = 2; entry < ShowEndTick; ++entry)
        if (Timeline[entry] != Timeline[entry - 1]) entries.push_back(entry);
    return entries;
}

// When the first row of a pattern is processed, in clock ticks, and its order entry.
struct Boundary {
    double ticks;
    uint32_t order;
};

// Plays the song without sound as the UltraSound paces it: the first row at the start, the
// program's restart of the song at entry 0, then a sequencer tick on every second timer
// interrupt, the first interrupt (q + 1) x 80 us after the start with q = 12500 div (2 x rate).
std::vector<Boundary> WalkSong(double untilTicks) {
    static std::vector<uint8_t> image(ModuleAreaSize);
    std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
    std::vector<uint8_t> module{std::istreambuf_iterator<char>(file), {}};
    if (module.empty() || module.size() > ModuleSize) return {};
    std::copy(module.begin(), module.end(), image.begin());
    if (!SoundInit(NoSoundCard, 6, 7, 0x220) || !SoundLoadModule(image.data())) return {};

    PlayRow();
    PacingReset();
    std::vector<Boundary> boundaries = {{0, NextOrder - 1}};
    NextOrder = 0;
    double timeUs = 0;
    for (bool first = true; timeUs < untilTicks * ClockTickUs; first = false) {
        double interruptUs = (12500 / (2 * TickRate) + 1) * 80.0;
        timeUs += first ? interruptUs : 2 * interruptUs;
        uint8_t rowsBefore = RowCounter;
        PlayTick();
        if (rowsBefore == 0 && RowCounter == 1)
            boundaries.push_back({timeUs / ClockTickUs, NextOrder - 1});
    }
    return boundaries;
}

double DistanceToNearest(const std::vector<Boundary>& boundaries, double ticks) {
    double best = 1e30;
    for (const Boundary& b : boundaries) best = std::min(best, std::abs(b.ticks - ticks));
    return best;
}

TEST(MusicTiming, StartsAtSpeedFiveAndTempo125) {
    std::vector<Boundary> boundaries = WalkSong(1);
    ASSERT_FALSE(boundaries.empty()) << "module missing or rejected: " << ORV_MUSIC_MODULE;
    EXPECT_EQ(Speed, 5u);
    EXPECT_EQ(TickRate, 50u);
    // The first row sets speed 5 itself, so the song starts over at that speed when it loops.
    Speed = 9;
    ASSERT_TRUE(OrderLookup(0));
    PlayRow();
    EXPECT_EQ(Speed, 5u);
}

TEST(MusicTiming, PatternBoundariesMeetEverySegmentBoundary) {
    std::vector<Boundary> boundaries = WalkSong(ShowEndTick + 300);
    ASSERT_FALSE(boundaries.empty()) << "module missing or rejected: " << ORV_MUSIC_MODULE;
    std::vector<uint32_t> segments = SegmentBoundaries();
    ASSERT_EQ(segments.size(), SegmentCount - 1);
    for (uint32_t entry : segments)
        EXPECT_LE(DistanceToNearest(boundaries, entry), 3.0) << "segment from entry " << entry;
}

TEST(MusicTiming, EndsWithTheShowAndStartsAgain) {
    std::vector<Boundary> boundaries = WalkSong(ShowEndTick + 300);
    // Entry 0 plays at the start, again after the program's restart, and once more when the song
    // wraps at the end of the show.
    std::vector<double> restarts;
    for (const Boundary& b : boundaries)
        if (b.order == 0) restarts.push_back(b.ticks);
    ASSERT_EQ(restarts.size(), 3u);
    EXPECT_NEAR(restarts[1], SegmentBoundaries().front(), 3.0);
    EXPECT_NEAR(restarts[2], ShowEndTick, 3.0);
}

} // namespace
} // namespace orv
