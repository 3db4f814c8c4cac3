// The brightening triangle filler: raises every OverlayLayer byte under a flat screen-space
// triangle by 8, saturating at 63, so that overlapping translucent panels add up.
#pragma once

#include <cstdint>

namespace orv {

// Per row 0-199: the column (0-319) of the triangle's short edges, for its own rows.
extern int32_t SpanEndTable[200];

// Reads X and Y of TriangleInput and leaves it unchanged. Spans leave out their right-most
// column and the bottom vertex's row is not drawn.
void BrightenTriangle();

} // namespace orv
