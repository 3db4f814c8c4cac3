/*
 * Builds palette indices for 400 scanlines in the two ways the show draws its screen, and mixes
 * them down to a 240-row view in linear light. ShowFrame and ShowBackdrop differ only in how they
 * choose the index of each scanline pixel; both then hand the result to Downsample, which looks
 * the colours up in the given palette. ShowColours skips indices and scanlines and scales a
 * picture of 6-bit colours straight into the view.
 */
#include "content/pictures/sheet/Screen.h"

#include "content/pictures/Display.h"
#include "machine/Srgb.h"

#include <cmath>

namespace sheet {

namespace {

constexpr int Scanlines = 400;

// 6-bit DAC level to linear light as a screenshot stores it, and linear light to sRGB.
double Linear(int level) {
    return pictures::DacLinear(level);
}
uint8_t Encode(double linear) {
    const double l = linear > 1.0 ? 1.0 : linear;
    const double code =
        orv::LinearToSrgb(l, [](double base, double exponent) { return std::pow(base, exponent); });
    return static_cast<uint8_t>(std::lround(code * 255.0));
}

// Averages the 400 scanlines of palette indices down to 240 rows in linear light. Each row takes
// the three scanlines around its centre, one whole red, green and blue triple, as the eye mixes
// them; a narrower window would beat against the triples in stripes.
View Downsample(const std::vector<uint8_t>& indices, const Dac& dac) {
    View view;
    constexpr double Span = static_cast<double>(Scanlines) / ViewHeight;
    constexpr double Window = 3.0;
    for (int y = 0; y < ViewHeight; ++y) {
        const double centre = (y + 0.5) * Span;
        const double top = std::fmax(0.0, centre - Window / 2);
        const double bottom = std::fmin(double(Scanlines), centre + Window / 2);
        for (int x = 0; x < ViewWidth; ++x) {
            double sum[3] = {0, 0, 0};
            for (int s = static_cast<int>(top); s < bottom; ++s) {
                const double weight = std::fmin(bottom, s + 1.0) - std::fmax(top, double(s));
                const uint8_t index = indices[static_cast<size_t>(s * ViewWidth + x)];
                for (int c = 0; c < 3; ++c) sum[c] += weight * Linear(dac[index * 3u + c]);
            }
            // At the top and bottom the window is cut at the screen's edge, so the sum is divided
            // by the height that remains: 2.33 lines for row 0.
            for (int c = 0; c < 3; ++c)
                view.rgb[static_cast<size_t>((y * ViewWidth + x) * 3 + c)] =
                    Encode(sum[c] / (bottom - top));
        }
    }
    return view;
}

} // namespace

View ShowFrame(const uint8_t* frame, const uint8_t* overlay, const Dac& dac) {
    std::vector<uint8_t> indices(ViewWidth * Scanlines, 0);
    // 396 scanlines are 132 frame rows or 198 overlay rows; the last four keep index 0.
    for (int s = 0; s < 396; ++s) {
        const int row = s / 3, channel = s % 3;
        for (int x = 0; x < ViewWidth; ++x) {
            // Each channel has its own plane of 42560 bytes and its own ramp of 64 entries, so
            // levels must stay below 64. Scanline 7 is row 2, channel 1: level 10 there becomes
            // index 74.
            uint8_t index =
                static_cast<uint8_t>(frame[channel * 42560 + row * 320 + x] + 64 * channel);
            const uint8_t over = overlay[(s / 2) * 320 + x];
            if (over != 0) index = static_cast<uint8_t>(192 + over);
            indices[static_cast<size_t>(s * ViewWidth + x)] = index;
        }
    }
    return Downsample(indices, dac);
}

View ShowBackdrop(const uint8_t* pixels, const uint8_t* overlay, const Dac& dac) {
    std::vector<uint8_t> indices(ViewWidth * Scanlines, 0);
    for (int s = 0; s < 396; ++s) {
        for (int x = 0; x < ViewWidth; ++x) {
            const int q = s / 2;
            // Picture values move up by one because their colours start at entry 1. An overlay
            // value of 0 is not transparent here, as it is in ShowFrame: it shows entry 192.
            indices[static_cast<size_t>(s * ViewWidth + x)] =
                s % 2 == 1 ? static_cast<uint8_t>(pixels[q * 320 + x] + 1)
                           : static_cast<uint8_t>(192 + overlay[q * 320 + x]);
        }
    }
    return Downsample(indices, dac);
}

View ShowColours(const std::vector<std::array<uint8_t, 3>>& colours, int width, int height,
                 double pixelAspect) {
    View view;
    // The tighter direction decides the scale: 160 x 100 pixels of aspect 3.2 would be 320 high,
    // so the scale is 0.75 and the picture fills 120 x 240, starting at column 100.
    const double scale = std::fmin(double(ViewWidth) / width, ViewHeight / (height * pixelAspect));
    const double shownWidth = width * scale, shownHeight = height * pixelAspect * scale;
    const double left = (ViewWidth - shownWidth) / 2, top = (ViewHeight - shownHeight) / 2;
    for (int y = 0; y < ViewHeight; ++y) {
        for (int x = 0; x < ViewWidth; ++x) {
            const double fx = (x + 0.5 - left) / shownWidth, fy = (y + 0.5 - top) / shownHeight;
            // Skipped pixels keep the view's initial 0, which makes the black border, and the
            // lookup below stays inside the picture.
            if (fx < 0 || fx >= 1 || fy < 0 || fy >= 1) continue;
            // Takes the one source pixel under the view pixel's centre, without averaging, so a
            // larger picture loses detail.
            const auto& c =
                colours[static_cast<size_t>(int(fy * height) * width + int(fx * width))];
            for (int k = 0; k < 3; ++k)
                view.rgb[static_cast<size_t>((y * ViewWidth + x) * 3 + k)] = Encode(Linear(c[k]));
        }
    }
    return view;
}

} // namespace sheet
