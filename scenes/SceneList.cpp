/*
 * Counts calls per segment and runs a routine's set-up while its count is still zero, so clearing
 * the counts makes the set-ups run again.
 */
#include "scenes/SceneList.h"

namespace orv {

std::array<uint32_t, SegmentCount> TickCallCount{};
std::array<uint32_t, SegmentCount> FrameCallCount{};

namespace {
void Enter(uint32_t& count, Routine setUp) {
    if (count == 0 && setUp) setUp();
    ++count;
}
} // namespace

void EnterTick(uint32_t segment) {
    Enter(TickCallCount[segment - 1], SceneOf(segment).tickSetUp);
}

void EnterFrame(uint32_t segment) {
    Enter(FrameCallCount[segment - 1], SceneOf(segment).frameSetUp);
}

} // namespace orv
