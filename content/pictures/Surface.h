// The lit surface of the show: a brass orrery medallion in relief, seen from the front. Its
// normals become the light coordinates, its fine engraving the bump relief, and its colours the
// dim picture that the bump light plays over.
#pragma once

#include "content/pictures/Image.h"

namespace pictures {

inline constexpr int FrameWidth = 320;
inline constexpr int FrameHeight = 133;
// Each frame row is shown as three scanlines of a 400-line screen at 4:3, so a frame pixel is
// 1.8 times as tall as it is wide. Drawing happens in square units: 320 x 239.4.
inline constexpr double RowHeight = 1.8;

struct SurfaceSample {
    // Unit normal; x to the right, y downwards on screen, z towards the viewer.
    double nx = 0.0;
    double ny = 0.0;
    double nz = 1.0;
    // Fine engraving depth 0..1 (0 where the surface is plain), shown by the bump light.
    double engraving = 0.0;
    // Coarse height 0..1 over the whole relief.
    double height = 0.0;
    Colour albedo;
};

// The medallion sampled at every frame pixel (320 x 133), normals averaged over the pixel.
Image<SurfaceSample> BuildSurface();

} // namespace pictures
