// The script: one tick handler for every tick of the show, and the two routine slots that the
// main loop calls. Both the timeline and the segment boundaries are read from the scene list.
#pragma once

#include "scenes/SceneList.h"

#include <array>
#include <cstdint>

namespace orv {

inline constexpr uint32_t ShowEndTick = 6348;
inline constexpr uint32_t ClosingEndTick = 6488;

extern Routine FrameRoutine;
extern Routine PresentRoutine;

// First timeline entry of each segment (1-based segments; index 0 unused).
inline constexpr std::array<uint32_t, SegmentCount + 1> SegmentFirstEntry = [] {
    std::array<uint32_t, SegmentCount + 1> first{};
    for (uint32_t segment = 1; segment <= SegmentCount; ++segment)
        first[segment] = SceneOf(segment).firstEntry;
    return first;
}();

static_assert(
    [] {
        for (uint32_t segment = 2; segment <= SegmentCount; ++segment)
            if (SegmentFirstEntry[segment] <= SegmentFirstEntry[segment - 1]) return false;
        return SegmentFirstEntry[1] == 0 && SegmentFirstEntry[SegmentCount] < ShowEndTick;
    }(),
    "the scene list's segments follow one another from entry 0 to before the show's end");

// The segment (1-24) whose entries hold `tick`; the closing ticks belong to segment 24.
constexpr uint32_t SegmentOfTick(uint32_t tick) {
    uint32_t segment = 1;
    while (segment < SegmentCount && tick >= SegmentFirstEntry[segment + 1]) ++segment;
    return segment;
}

// Entry 0 is never dispatched: the first tick already counts 1.
inline constexpr std::array<TickHandler, ShowEndTick + 1> Timeline = [] {
    std::array<TickHandler, ShowEndTick + 1> table{};
    for (uint32_t tick = 0; tick <= ShowEndTick; ++tick)
        table[tick] = SceneOf(SegmentOfTick(tick)).tick;
    return table;
}();

} // namespace orv
