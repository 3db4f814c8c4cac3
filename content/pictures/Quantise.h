// Turns a colour image into a palette picture at the precision the show will read it with.
#pragma once

#include "content/pictures/Image.h"

namespace pictures {

struct QuantiseOptions {
    // The PlaneShift the show converts this picture with: only the top 6 - shift bits of each
    // palette component survive, so colours are chosen among those levels.
    int levelShift = 0;
    // Palette entries that pixels may use (from index 0); the rest stay black.
    int colours = 256;
    // Floyd-Steinberg error diffusion, for pictures with soft gradients.
    bool dither = false;
};

// Median cut over the image's colours at the reduced precision, then nearest-colour mapping.
IndexedPicture Quantise(const ColourImage& image, const QuantiseOptions& options);

} // namespace pictures
