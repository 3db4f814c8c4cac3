/*
 * Fills both routine slots before main, so the first frame finds them callable.
 */
#include "startup/Timeline.h"

#include "display/Palette.h"

namespace orv {

Routine FrameRoutine = Segment01Frame;
Routine PresentRoutine = CycleOverlayPalette;

} // namespace orv
