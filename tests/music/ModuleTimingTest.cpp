// The show's module against the show's script: walked with the UltraSound's pacing, every
// segment boundary of the script has a pattern boundary within three clock ticks, and the song
// comes back to its start when the show ends.
#include "startup/Clock.h"
#include "startup/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Clock ticks in microseconds.
constexpr double ClockTickUs = 1e6 / orv::TicksPerSecond;

// The script entries where a segment's handler takes over from the previous one.
std::vector<uint32_t> SegmentBoundaries() {
    std::vector<uint32_t> entries;
    for (uint32_t entry = 2; entry < orv::ShowEndTick; ++entry)
        if (orv::Timeline[entry] != orv::Timeline[entry - 1]) entries.push_back(entry);
    return entries;
}

std::vector<uint8_t> ReadModule() {
    std::ifstream file(ORV_MUSIC_MODULE, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

uint32_t Word(const std::vector<uint8_t>& m, std::size_t at) {
    return m[at] | m[at + 1] << 8;
}

// A pattern boundary: when the first row of a pattern is processed, and which order entry.
struct Boundary {
    double timeUs;
    int order;
};

// Walks the song as the UltraSound plays it: row 0 at once, then a sequencer tick on every second
// timer interrupt, the first interrupt (q + 1) x 80 us after the start, q = 12500 div (2 x rate).
// The program sets the song position back to entry 0 right after the start, so the first pattern
// is heard twice. Follows speed (A), jumps (B), breaks (C) and pattern delays (SE); stops at the
// first boundary after `untilUs`.
std::vector<Boundary> WalkSong(const std::vector<uint8_t>& m, double untilUs) {
    const uint32_t orderCount = Word(m, 0x20);
    const uint32_t instrumentCount = Word(m, 0x22) & 0xFF;
    const std::size_t patternPointers = 0x60 + orderCount + 2 * instrumentCount;
    const double interruptUs = (12500 / (2 * (m[0x32] * 50 / 125)) + 1) * 80.0;
    uint32_t speed = m[0x31];

    std::vector<Boundary> boundaries;
    uint32_t nextOrder = 0;
    std::size_t readAt = 0;
    auto lookUp = [&](double timeUs) {
        for (int pass = 0; pass < 2; ++pass, nextOrder = 0) {
            while (nextOrder < orderCount && m[0x60 + nextOrder] == 254) ++nextOrder;
            if (nextOrder >= orderCount || m[0x60 + nextOrder] == 255) continue;
            readAt = Word(m, patternPointers + 2 * m[0x60 + nextOrder]) * 16 + 2;
            boundaries.push_back({timeUs, static_cast<int>(nextOrder++)});
            return true;
        }
        return false;
    };

    if (!lookUp(0)) return boundaries;
    nextOrder = 0; // the main loop's restart right after the music starts
    double nextTickUs = interruptUs;
    for (int row = 0; boundaries.back().timeUs < untilUs;) {
        bool breakPending = false;
        uint32_t delay = 1;
        for (uint8_t what; (what = m.at(readAt++)) != 0;) {
            readAt += (what & 0x20 ? 2 : 0) + (what & 0x40 ? 1 : 0);
            if (!(what & 0x80)) continue;
            uint8_t effect = m.at(readAt), parameter = m.at(readAt + 1);
            readAt += 2;
            if (effect == 1 && parameter != 0) speed = parameter;
            if (effect == 2) nextOrder = parameter;
            if (effect == 2 || effect == 3) breakPending = true;
            if (effect == 19 && parameter >> 4 == 0xE) delay *= (parameter & 15) + 1;
            if ((effect == 19 && parameter >> 4 == 0xB) || effect == 20)
                ADD_FAILURE() << "the walk does not follow pattern loops or tempo changes";
        }
        double nextRowUs = nextTickUs + (speed * delay - 1) * 2 * interruptUs;
        nextTickUs = nextRowUs + 2 * interruptUs;
        if (++row < 64 && !breakPending) continue;
        row = 0;
        if (!lookUp(nextRowUs)) break;
    }
    return boundaries;
}

double NearestBoundaryTicks(const std::vector<Boundary>& boundaries, double timeUs) {
    double best = 1e30;
    for (const Boundary& b : boundaries) best = std::min(best, std::abs(b.timeUs - timeUs));
    return best / ClockTickUs;
}

TEST(MusicModule, StartsAtSpeedFiveAndTempo125) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    EXPECT_EQ(m[0x31], 5);
    EXPECT_EQ(m[0x32], 125);
    // The first row of the first pattern sets speed 5 itself (A05).
    const uint32_t orders = Word(m, 0x20), instruments = Word(m, 0x22) & 0xFF;
    std::size_t at = Word(m, 0x60 + orders + 2 * instruments + 2 * m[0x60]) * 16 + 2;
    bool setsSpeed = false;
    for (uint8_t what; (what = m[at++]) != 0;) {
        at += (what & 0x20 ? 2 : 0) + (what & 0x40 ? 1 : 0);
        if (what & 0x80) {
            setsSpeed |= m[at] == 1 && m[at + 1] == 5;
            at += 2;
        }
    }
    EXPECT_TRUE(setsSpeed);
}

TEST(MusicModule, PatternBoundariesMeetEverySegmentBoundary) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    std::vector<Boundary> boundaries = WalkSong(m, (orv::ShowEndTick + 400) * ClockTickUs);
    ASSERT_FALSE(boundaries.empty());
    std::vector<uint32_t> segmentBoundaries = SegmentBoundaries();
    ASSERT_EQ(segmentBoundaries.size(), orv::SegmentCount - 1);
    for (uint32_t entry : segmentBoundaries)
        EXPECT_LE(NearestBoundaryTicks(boundaries, entry * ClockTickUs), 3.0)
            << "segment starting at script entry " << entry;
}

TEST(MusicModule, EndsWithTheShowAndStartsAgain) {
    std::vector<uint8_t> m = ReadModule();
    ASSERT_GT(m.size(), 0x60u);
    std::vector<Boundary> boundaries = WalkSong(m, (orv::ShowEndTick + 400) * ClockTickUs);
    // Entry 0 is played at the start, again right after (the restart), and once more when the
    // song wraps at the end of the show.
    std::vector<double> restarts;
    for (const Boundary& b : boundaries)
        if (b.order == 0) restarts.push_back(b.timeUs / ClockTickUs);
    ASSERT_EQ(restarts.size(), 3u);
    EXPECT_NEAR(restarts[1], SegmentBoundaries().front(), 3.0);
    EXPECT_NEAR(restarts[2], orv::ShowEndTick, 3.0);
}

} // namespace
