// What a viewer sees of the show's VGA picture: 320 x 400 scanlines of 6-bit palette colours,
// shown at 4:3 and mixed by the eye. Scanlines are averaged in linear light into 320 x 240
// square pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace sheet {

inline constexpr int ViewWidth = 320;
inline constexpr int ViewHeight = 240;

struct View {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(ViewWidth * ViewHeight * 3); // 8-bit sRGB
};

// 256 palette entries of 6-bit red, green, blue.
using Dac = std::array<uint8_t, 768>;

// The RgbFrame in the ramps (scanlines 3r, 3r+1, 3r+2) with the OverlayLayer's non-zero pixels
// over it (two scanlines per row), as the usual frame end draws them.
View ShowFrame(const uint8_t* frame, const uint8_t* overlay, const Dac& dac);

// A backdrop picture on the odd scanlines and the whole overlay on the even ones, as the
// backdrop scenes draw them. `dac` already holds the picture's colours in entries 1-191.
View ShowBackdrop(const uint8_t* pixels, const uint8_t* overlay, const Dac& dac);

// Any picture of 6-bit colours, scaled to fill the view with the given aspect of its pixels
// (height / width), centred on black.
View ShowColours(const std::vector<std::array<uint8_t, 3>>& colours, int width, int height,
                 double pixelAspect);

} // namespace sheet
