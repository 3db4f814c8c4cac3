// The overlay colours (entries 192-255): the two routines that the PresentRoutine slot holds.
#pragma once

#include <cstdint>

namespace orv {

// The overlay colours' phase: the clock advances it at the end of every tick.
extern uint8_t FramePhase;

// Blends OverlayRampA and OverlayRampB at the phase FramePhase gives: entries 192-223 swing from
// A to B and back every 128 ticks, entries 224-255 from B to A.
void CycleOverlayPalette();
// The backdrop scenes' overlay colours: SepiaRamp, unfaded.
void UploadSepiaRamp();

} // namespace orv
