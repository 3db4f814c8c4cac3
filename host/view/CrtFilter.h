// The look of the picture on a CRT seen from a normal distance: the beam's glow and the eye
// merge neighbouring scanlines, so that a red, a green and a blue line read as one colour.
#pragma once

#include <cstdint>

namespace orv {

// Replaces every scanline of a 320x400 RGB picture by the mean light of itself and its two
// neighbours (mixed as light, in linear intensity, not as sRGB numbers).
void ApplyCrtFilter(uint8_t* rgb);

} // namespace orv
