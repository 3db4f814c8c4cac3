// What the screen shows. A pixel of the true-colour frame is three scanlines, one from each ramp
// of the palette, which the eye mixes in linear light; a backdrop pixel is one scanline of the
// picture's own colour above an overlay scanline. Pictures are mastered against these models and
// judged in CIE Lab, where equal distances look about equally different.
#pragma once

#include "content/pictures/Image.h"

#include <cstdint>

namespace pictures {

// Linear light of a 6-bit DAC component as a screenshot stores it (8-bit sRGB code values).
double DacLinear(int component);

// The mixed light of frame levels r, g, b (0-63) through the ramp palette darkened by fadeLevel.
Colour ShownFrameColour(int r, int g, int b, int fadeLevel = 0);

// The mixed light of a backdrop colour (6-bit components) over a black overlay scanline.
Colour ShownBackdropColour(int r, int g, int b);

// The frame level that a light of `level` added every frame onto the decaying frame settles at.
int SteadyLightLevel(int level);

// Intended colours are drawn in primaries: 1.0 in a channel is that primary at its full plain
// level (frame level 47), a third of a pixel's light, since each primary lights one scanline in
// three. Above 1.0 a colour runs towards white through the whitened top of the ramps.
Colour IntendedLight(Colour intended);

struct Lab {
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// CIE 1976 L*a*b* of linear sRGB light, with full DAC white as the reference white.
Lab ToLab(Colour linear);
// CIE76 colour difference.
double DeltaE(const Lab& x, const Lab& y);

} // namespace pictures
