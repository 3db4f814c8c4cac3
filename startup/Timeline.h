// The script: one tick handler for every tick of the show, and the two routine slots that the
// main loop calls.
#pragma once

#include "scenes/Segments.h"

#include <array>
#include <cstdint>

namespace orv {

using TickHandler = void (*)();
using Routine = void (*)();

inline constexpr uint32_t ShowEndTick = 6348;
inline constexpr uint32_t ClosingEndTick = 6488;
inline constexpr uint32_t SegmentCount = 24;

extern Routine FrameRoutine;
extern Routine PresentRoutine;

// Entry 0 is never dispatched: the first tick already counts 1.
extern const std::array<TickHandler, ShowEndTick + 1> Timeline;

// First timeline entry of each segment (1-based segments; index 0 unused).
extern const std::array<uint32_t, SegmentCount + 1> SegmentFirstEntry;
// The segment (1-24) whose entries hold `tick`; the closing ticks belong to segment 24.
uint32_t SegmentOfTick(uint32_t tick);

} // namespace orv
