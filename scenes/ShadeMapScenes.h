// Segments 5-7: a colour warp and a rocking grey warp of the ShadeMap, which morphs through four
// pictures; the last segment fades out and slides the quads away.
#pragma once

#include <cstdint>

namespace orv {

// Ticks spent in these segments so far (1-577 while they run); picks the ShadeMap's sources and
// the direction of the BlendPos ramp.
extern uint32_t ShadeMapPhase;

// The step all three segments share: quad spin, phase and BlendPos ramp.
void ShadeMapTick();

} // namespace orv
