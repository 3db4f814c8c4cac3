// Full-screen backdrop pictures: a 320x200 picture on the odd scanlines of both pages, its
// colours in entries 1-191, under the overlay drawn opaque on the even scanlines.
#pragma once

#include <cstdint>

namespace orv {

// Rows 0-197 of the picture's pixels, colour c as entry c + 1, on scanlines 1, 3, ... 395 of
// both pages; FadeLevel becomes 63 so that its palette starts black.
void ShowBackdrop(const uint8_t* picture);
// DAC entries 1-191 = the picture's colours 0-190 less FadeLevel, floored at 0.
void LoadBackdropPalette(const uint8_t* picture);

} // namespace orv
