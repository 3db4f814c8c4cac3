// The lit surface of the show: one brass frame (an engine-turned field, a toothed ring and a
// rounded rim round a bulging plate) that carries three pieces of work. The lights read the
// surface through coordinate planes, and each plane they read for the second coordinate is a
// different piece: a globe, on which every light map is a world of its own, a planetary gear
// train, and a star chart engraved into the plate, which the bump light draws. The first
// coordinate, which every light reads, comes from the ring and rim round the plate, from the
// map wound round the field outside them and from the globe's across on the plate, so that the
// frame's outline is the same under every light.
#pragma once

#include "content/pictures/Image.h"

namespace pictures {

inline constexpr int FrameWidth = 320;
inline constexpr int FrameHeight = 133;
// Each frame row is shown as three scanlines of a 400-line screen at 4:3, so a frame pixel is
// 1.8 times as tall as it is wide. Drawing happens in square units: 320 x 239.4.
inline constexpr double RowHeight = 1.8;

// Unit normal; x to the right, y downwards on screen, z towards the viewer.
struct Normal {
    double nx = 0.0;
    double ny = 0.0;
    double nz = 1.0;
};

// Map offsets (texels from the map's middle) that wrap a map round the plate as a globe.
struct Globe {
    double u = 0.0;  // across
    double v = 0.0;  // down
    bool on = false; // inside the plate
};

struct RingDiagonal {
    double diagonal = 0.0;
    bool on = false;
};

inline constexpr double PlainPlate = 0.58; // the engraving between the chart's lines

struct SurfaceSample {
    Normal frame;        // the brass frame with a plain plate
    Normal gears;        // the frame with a planetary gear train on the plate
    double wheels = 0.0; // share of the pixel on the train's wheels, 0..1
    Globe globe;         // the plate seen as a world that the lights paint
    // The field round the frame as a flat sheet of the map under its ridges (on: the field lies
    // on top here), so that the lights spread a map's shapes across it at their own size.
    Globe field;
    // The toothed ring as the globe variant reads it: the map's diagonal (first coordinate plus
    // second, from the map's middle) it lies on, so that it takes the second coordinate that
    // puts it there whatever its normals give the first (on: the pixel lies on the ring).
    RingDiagonal ring;
    // Star-chart engraving depth 0..1: PlainPlate on the plate between the lines, 1 on a
    // line's crest, 0.5 or so round the plate.
    double engraving = 0.5;
    // Coarse height 0..1 of the frame.
    double height = 0.0;
    // The star chart's own colours: navy plate, gold lines and stars, brass frame.
    Colour albedo;
};

// The surface sampled at every frame pixel (320 x 133), normals averaged over the pixel.
Image<SurfaceSample> BuildSurface();

} // namespace pictures
