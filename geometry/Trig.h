// Fixed-point trigonometry: angles run 0-255 per turn and the tables span two turns, so any index
// 0-511 reads without wrapping. Sine and cosine are scaled by 2048 (11 fractional bits).
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr uint32_t TrigTableSize = 512;

// Compile-time sine for the program's tables (here and in the sound player's vibrato).
namespace Trig {

constexpr double Pi = 3.14159265358979323846;

// Taylor series on the first quadrant, where it converges to well below a table unit.
consteval double QuadrantSine(double x) {
    double term = x;
    double sum = x;
    for (int n = 1; n < 16; ++n) {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// sin(2 pi * index / 256) by reduction to the first quadrant.
consteval double SineOfAngle(uint32_t index) {
    const uint32_t angle = index % 256;
    const uint32_t inQuadrant = angle % 64;
    const uint32_t quadrant = angle / 64;
    const uint32_t mirrored = (quadrant % 2 == 0) ? inQuadrant : 64 - inQuadrant;
    const double value = QuadrantSine(2 * Pi * mirrored / 256);
    return quadrant < 2 ? value : -value;
}

consteval int32_t RoundToNearest(double v) {
    return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

} // namespace Trig

// Entry i: 2048 * sin(2 pi i / 256), rounded to the nearest integer.
extern const std::array<int32_t, TrigTableSize> SinTable;
// Entry i: 2048 * cos(2 pi i / 256), rounded; equals SinTable[i + 64].
extern const std::array<int32_t, TrigTableSize> CosTable;
// Entries 0-255: 127 * |sin(2 pi i / 256)|; entries 256-511: 127 * |cos(2 pi (i - 256) / 256)|.
extern const std::array<uint8_t, TrigTableSize> WaveTable;

} // namespace orv
