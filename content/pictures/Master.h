// Masters a colour image for the display: chooses a palette among the colours the show can
// really put on screen for this picture, and each pixel's entry, by their distance in CIE Lab
// from the intended colour. Reports how far what the screen shows lies from what was intended.
#pragma once

#include "content/pictures/Display.h"
#include "content/pictures/Image.h"

namespace pictures {

// How the show turns a stored palette component into light on the screen.
enum class Presentation {
    Frame, // a 320x133 picture converted with PlaneShift 0 and shown as the frame
    // The same for the pictures that the crossfade blends level by level: only the plain levels
    // (0-47), since a blend towards a whitened level passes through mint.
    Crossfade,
    Light2,     // a light map converted with PlaneShift 2, added on every frame onto the decay
    Light3,     // the same with PlaneShift 3
    QuarterOf2, // a picture converted with PlaneShift 2 and added at a quarter of its level
    Backdrop,   // a 320x200 picture on the odd scanlines, in its own colours
};

struct MasterOptions {
    Presentation presentation = Presentation::Frame;
    // Palette entries that pixels may use (from index 0); the rest stay black.
    int colours = 256;
    // Share of each pixel's error passed on to its neighbours (Floyd-Steinberg), for pictures
    // with soft gradients; 0 maps every pixel to its nearest entry.
    double dither = 0.0;
};

// CIE76 difference between intended and shown colour over a picture's pixels.
struct ColourError {
    double median = 0.0;
    double p95 = 0.0;
};

struct Mastered {
    IndexedPicture picture;
    ColourError error;
};

// The number of stored levels per channel and the light shown for three stored levels.
int PresentationLevels(Presentation presentation);
Colour ShownColour(Presentation presentation, int r, int g, int b);

// Intended colours are in primaries (see IntendedLight).
Mastered Master(const ColourImage& intended, const MasterOptions& options);

// The median and 95th percentile of a set of colour differences.
ColourError Percentiles(std::vector<double> differences);

} // namespace pictures
