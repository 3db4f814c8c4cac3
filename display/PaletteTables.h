// The constant palettes: the three true-colour ramps, the two overlay ramps that the overlay
// colours swing between, the sepia ramp of the backdrop scenes, and the start-up palette. Every
// table is 6-bit red, green, blue per entry.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr uint32_t RampEntries = 64;
inline constexpr uint32_t OverlayBase = 192; // the first overlay colour entry

// Main level of ramp step k below 48; above it the ramp holds 63 and whitens instead.
inline constexpr std::array<uint8_t, 48> RampMainLevels = {
    0,  1,  2,  3,  4,  6,  7,  8,  10, 11, 12, 14, 15, 17, 18, 19, 21, 22, 23, 25, 26, 27, 29, 30,
    31, 33, 34, 35, 37, 38, 40, 41, 42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57, 59, 60, 61, 63};

constexpr std::array<uint8_t, 3 * 3 * RampEntries> MakeRampPalette() {
    std::array<uint8_t, 3 * 3 * RampEntries> palette{};
    for (uint32_t k = 0; k < RampEntries; ++k) {
        const bool top = k >= RampMainLevels.size();
        const auto main = top ? uint8_t{63} : RampMainLevels[k];
        const auto side = static_cast<uint8_t>(top ? 2 + 3 * (k - RampMainLevels.size()) : 0);
        for (uint32_t ramp = 0; ramp < 3; ++ramp)
            for (uint32_t c = 0; c < 3; ++c)
                palette[(ramp * RampEntries + k) * 3 + c] = c == ramp ? main : side;
    }
    return palette;
}

// Entries 0-191: red level k is (m, s, s), green (s, m, s), blue (s, s, m).
inline constexpr std::array<uint8_t, 576> RampPalette = MakeRampPalette();

// Violet through blue-grey to white.
inline constexpr std::array<uint8_t, 96> OverlayRampA = {
    12, 0,  7,  13, 0,  9,  14, 0,  12, 15, 1,  14, 14, 1,  16, 14, 2,  17, 13, 3,  18, 12, 4,  19,
    11, 5,  20, 11, 6,  21, 10, 7,  22, 10, 9,  23, 10, 11, 24, 12, 14, 25, 14, 17, 28, 17, 20, 31,
    20, 24, 34, 24, 27, 37, 27, 31, 40, 31, 35, 43, 36, 40, 46, 40, 44, 49, 45, 48, 52, 50, 52, 56,
    55, 57, 59, 56, 57, 59, 57, 58, 60, 58, 59, 60, 59, 60, 61, 60, 61, 61, 61, 62, 62, 63, 63, 63};

// Dark red through orange to white.
inline constexpr std::array<uint8_t, 96> OverlayRampB = {
    18, 0,  4,  19, 0,  5,  20, 1,  6,  24, 2,  7,  29, 3,  9,  34, 4,  11, 38, 6,  13, 43, 8,  15,
    48, 10, 17, 48, 11, 16, 49, 12, 15, 49, 14, 15, 50, 15, 15, 50, 18, 16, 51, 21, 18, 51, 24, 19,
    52, 27, 21, 52, 30, 22, 53, 32, 24, 53, 35, 25, 54, 37, 27, 54, 40, 28, 55, 43, 29, 56, 46, 31,
    57, 49, 33, 58, 52, 34, 59, 55, 36, 60, 57, 38, 61, 60, 40, 61, 62, 42, 61, 63, 44, 63, 63, 63};

// Black through brown to white.
inline constexpr std::array<uint8_t, 192> SepiaRamp = {
    0,  0,  0,  0,  0,  0,  1,  1,  1,  2,  1,  1,  3,  2,  2,  4,  2,  3,  6,  3,  4,  7,  4,  5,
    8,  4,  6,  9,  5,  6,  10, 6,  7,  11, 6,  8,  12, 7,  9,  13, 8,  10, 14, 8,  11, 16, 9,  12,
    17, 10, 12, 18, 11, 13, 19, 11, 14, 20, 12, 15, 21, 13, 16, 22, 13, 17, 23, 14, 18, 24, 15, 18,
    26, 15, 19, 27, 16, 20, 28, 17, 21, 29, 17, 22, 30, 18, 23, 31, 19, 24, 32, 19, 25, 33, 20, 25,
    34, 21, 26, 36, 21, 27, 37, 22, 28, 38, 23, 29, 39, 23, 29, 40, 24, 30, 41, 25, 31, 42, 26, 32,
    43, 26, 33, 45, 27, 34, 46, 28, 35, 48, 30, 39, 49, 33, 43, 51, 36, 47, 53, 39, 50, 55, 43, 54,
    57, 46, 57, 58, 49, 59, 59, 53, 61, 61, 57, 63, 61, 57, 63, 61, 58, 63, 61, 58, 63, 61, 59, 63,
    61, 59, 63, 62, 60, 63, 62, 60, 63, 62, 60, 63, 62, 61, 63, 62, 61, 63, 62, 62, 63, 63, 63, 63};

constexpr std::array<uint8_t, 768> MakeStartupPalette() {
    std::array<uint8_t, 768> palette{};
    uint32_t i = 0;
    for (uint8_t v : RampPalette) palette[i++] = v;
    for (uint8_t v : OverlayRampA) palette[i++] = v;
    for (uint8_t v : OverlayRampB) palette[i++] = v;
    return palette;
}

// The ramps in entries 0-191, OverlayRampA in 192-223, OverlayRampB in 224-255.
inline constexpr std::array<uint8_t, 768> StartupPalette = MakeStartupPalette();

} // namespace orv
