// The true-colour picture on the page: every RgbFrame row as a red, a green and a blue scanline.
#pragma once

namespace orv {

// Writes rows 0-131 of the RgbFrame to scanlines 0-395 of the page at PageOffset: red levels
// in entries 0-63, green in 64-127, blue in 128-191. Leaves the Map Mask at 08h.
void PresentRgbFrame();

} // namespace orv
