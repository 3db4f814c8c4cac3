#include "host/view/CrtFilter.h"

#include "machine/Srgb.h"
#include "machine/VgaScanout.h"

#include <array>
#include <cmath>

namespace orv {

namespace {

constexpr uint32_t LineBytes = ScreenWidth * 3;
constexpr uint32_t LinearLevels = 4096;
constexpr auto Power = [](double base, double exponent) { return std::pow(base, exponent); };

// sRGB level to linear light, scaled to 0..4095.
const std::array<uint16_t, 256> ToLinear = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t v = 0; v < 256; ++v) {
        const double c = v / 255.0;
        const double linear = SrgbToLinear(c, Power);
        table[v] = static_cast<uint16_t>(std::lround(linear * (LinearLevels - 1)));
    }
    return table;
}();

// Linear light 0..4095 back to the nearest sRGB level.
const std::array<uint8_t, LinearLevels> ToSrgb = [] {
    std::array<uint8_t, LinearLevels> table{};
    for (uint32_t l = 0; l < LinearLevels; ++l) {
        const double c = static_cast<double>(l) / (LinearLevels - 1);
        const double srgb = LinearToSrgb(c, Power);
        table[l] = static_cast<uint8_t>(std::lround(srgb * 255));
    }
    return table;
}();

using LinearLine = std::array<uint16_t, LineBytes>;

void Linearise(const uint8_t* rgb, LinearLine& line) {
    for (uint32_t i = 0; i < LineBytes; ++i) line[i] = ToLinear[rgb[i]];
}

} // namespace

void ApplyCrtFilter(uint8_t* rgb) {
    // Each line is overwritten once its successor has been read, so three lines of linear
    // light are all the state the pass needs.
    LinearLine above, line, below;
    Linearise(rgb, line);
    above = line; // the edge lines mix with themselves in place of the missing neighbour
    for (uint32_t y = 0; y < ScreenHeight; ++y) {
        if (y + 1 < ScreenHeight)
            Linearise(rgb + (y + 1) * LineBytes, below);
        else
            below = line;
        uint8_t* out = rgb + y * LineBytes;
        for (uint32_t i = 0; i < LineBytes; ++i)
            out[i] = ToSrgb[(above[i] + line[i] + below[i] + 1) / 3];
        above = line;
        line = below;
    }
}

} // namespace orv
