// The show's script as one list: for every segment its first timeline entry, its tick handler,
// the frame routine that handler stores, and what its routines set up on their first call. The
// timeline, the tests and the tools read this list; a new scene is one more row.
#pragma once

#include "scenes/Segments.h"

#include <array>
#include <cstdint>

namespace orv {

using TickHandler = void (*)();
using Routine = void (*)();

struct Scene {
    // First Timeline entry; the segment runs up to the next row's first entry (the last one to
    // the end of the timeline).
    uint32_t firstEntry;
    TickHandler tick;
    // The FrameRoutine that `tick` stores. Routines are named after the first segment that uses
    // them; later segments may share them.
    Routine frame;
    // First-call set-ups of the segment's own routines; nullptr where a routine has none. A
    // shared frame routine's set-up belongs to the row it is named after.
    Routine tickSetUp;
    Routine frameSetUp;
};

inline constexpr uint32_t SegmentCount = 24;

// Row s - 1 is segment s.
inline constexpr std::array<Scene, SegmentCount> SceneList{{
    {0, Segment01Tick, Segment01Frame, Segment01TickSetUp, nullptr},
    {177, Segment02Tick, Segment01Frame, nullptr, nullptr},
    {502, Segment03Tick, Segment03Frame, nullptr, nullptr},
    {826, Segment04Tick, Segment04Frame, nullptr, nullptr},
    {1344, Segment05Tick, Segment05Frame, Segment05TickSetUp, nullptr},
    {1536, Segment06Tick, Segment05Frame, nullptr, nullptr},
    {1729, Segment07Tick, Segment05Frame, Segment07TickSetUp, nullptr},
    {1921, Segment08Tick, Segment08Frame, nullptr, Segment08FrameSetUp},
    {2306, Segment09Tick, Segment09Frame, nullptr, nullptr},
    {2692, Segment10Tick, Segment09Frame, nullptr, nullptr},
    {2884, Segment11Tick, Segment11Frame, Segment11TickSetUp, Segment11FrameSetUp},
    {3269, Segment12Tick, Segment12Frame, nullptr, Segment12FrameSetUp},
    {3654, Segment13Tick, Segment13Frame, nullptr, Segment13FrameSetUp},
    {4232, Segment14Tick, Segment14Frame, nullptr, nullptr},
    {4424, Segment15Tick, Segment15Frame, nullptr, nullptr},
    {4617, Segment16Tick, Segment16Frame, nullptr, Segment16FrameSetUp},
    {4809, Segment17Tick, Segment17Frame, nullptr, Segment17FrameSetUp},
    {5002, Segment18Tick, Segment18Frame, nullptr, Segment18FrameSetUp},
    {5194, Segment19Tick, Segment19Frame, nullptr, nullptr},
    {5387, Segment20Tick, Segment20Frame, nullptr, nullptr},
    {5579, Segment21Tick, Segment21Frame, nullptr, Segment21FrameSetUp},
    {5772, Segment22Tick, Segment22Frame, nullptr, Segment22FrameSetUp},
    {5964, Segment23Tick, Segment23Frame, nullptr, Segment23FrameSetUp},
    {6157, Segment24Tick, Segment24Frame, nullptr, Segment24FrameSetUp},
}};

constexpr const Scene& SceneOf(uint32_t segment) {
    return SceneList[segment - 1];
}

// Calls so far of each segment's own tick handler and frame routine (index segment - 1): the
// routines' CallCounts, kept with the rest of the scene state so that a reset clears them.
extern std::array<uint32_t, SegmentCount> TickCallCount;
extern std::array<uint32_t, SegmentCount> FrameCallCount;

// Counts a call of the tick handler, or frame routine, named after `segment`, and runs its
// set-up from the list on the first one. Every such routine begins with it.
void EnterTick(uint32_t segment);
void EnterFrame(uint32_t segment);

} // namespace orv
