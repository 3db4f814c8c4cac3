// A screenshot of the show as a display and the eye present it, and the statistics the screen
// is judged by. The VGA picture is 320 x 400 scanlines: a frame row is three scanlines (red,
// green, blue ramp), an overlay row two. Both patterns are averaged in linear light and the
// result is resampled to 320 x 240 square pixels, the picture's 4:3.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sheet {

inline constexpr int ShotWidth = 320;
inline constexpr int ShotHeight = 400;
inline constexpr std::size_t ShotBytes = ShotWidth * ShotHeight * 3;
inline constexpr int MixedWidth = 320;
inline constexpr int MixedHeight = 240;

struct MixedFrame {
    std::vector<uint8_t> rgb;      // 8-bit sRGB, MixedWidth x MixedHeight
    std::vector<double> luminance; // 0-255, luminance encoded as sRGB codes are
};

// `shot` is ShotWidth x ShotHeight rgb24 in sRGB, as the program's screenshots store it.
MixedFrame MixScreenshot(const uint8_t* shot);

struct FrameStats {
    double luminance = 0.0;  // mean, 0-255
    double contrast = 0.0;   // standard deviation of luminance, 0-255
    double saturation = 0.0; // mean (max - min) / max of the lit pixels, 0-100
    double black = 0.0;      // share of pixels whose every channel is below 16 of 255
    // Energy of the luminance at the highest spatial frequencies (the picture less its 3 x 3
    // binomial low-pass) against the energy of the low-passed picture's variations, in percent.
    double aliasing = 0.0;
};
FrameStats Measure(const MixedFrame& frame);

// Share of pixels whose luminance changes by more than 24 from `a` to `b`.
double Motion(const MixedFrame& a, const MixedFrame& b);

// Colours in 8 x 8 x 8 bins of sRGB, black left out.
using Histogram = std::array<double, 512>;
void AddToHistogram(const MixedFrame& frame, Histogram& histogram);
// Intersection of the two normalised histograms: 1 for the same colours in the same shares, 0
// for no colour in common.
double Likeness(const Histogram& a, const Histogram& b);

// The frame at half size (2 x 2 averaged in linear light), rgb24.
std::vector<uint8_t> HalfSize(const MixedFrame& frame);

} // namespace sheet
