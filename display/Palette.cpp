// Placeholder until the palette animation is written: the slots need something to hold.
#include "display/Palette.h"

namespace orv {

void CycleOverlayPalette() {}
void UploadSepiaRamp() {}

} // namespace orv
