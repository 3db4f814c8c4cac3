// The overlay layer on the page: rows of two scanlines each, in the overlay colours 192-255.
#pragma once

namespace orv {

// Every OverlayLayer byte becomes 0.
void ClearOverlay();
// Every OverlayLayer byte v becomes DecayTable[v], which leaves fading trails.
void DecayOverlay();
// The non-zero pixels of rows 0-197 over the page at PageOffset, row q on scanlines 2q and
// 2q+1; value 0 leaves the page as it is.
void DrawOverlay();
// Every pixel of rows 0-197 on the even scanline of its pair (value 0 in entry 192); the odd
// scanlines keep what they hold, the backdrop picture.
void DrawOverlayOpaque();

} // namespace orv
