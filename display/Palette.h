// Palette animation: the overlay colours' swing and the ramp uploads.
#pragma once

namespace orv {

// Swings the overlay colours at the phase FramePhase gives.
void CycleOverlayPalette();
// The backdrop scenes' present routine: the sepia ramp.
void UploadSepiaRamp();

} // namespace orv
