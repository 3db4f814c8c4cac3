#include "geometry/Trig.h"

namespace orv {

namespace {

// The tables are constant data: these helpers run only while compiling.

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

consteval std::array<int32_t, TrigTableSize> MakeScaledSine(uint32_t phase) {
    std::array<int32_t, TrigTableSize> table{};
    for (uint32_t i = 0; i < TrigTableSize; ++i) {
        table[i] = RoundToNearest(2048 * SineOfAngle(i + phase));
    }
    return table;
}

consteval std::array<uint8_t, TrigTableSize> MakeWave() {
    std::array<uint8_t, TrigTableSize> table{};
    for (uint32_t i = 0; i < TrigTableSize; ++i) {
        const double s = i < 256 ? SineOfAngle(i) : SineOfAngle(i - 256 + 64);
        table[i] = static_cast<uint8_t>(RoundToNearest(127 * (s < 0 ? -s : s)));
    }
    return table;
}

} // namespace

constexpr std::array<int32_t, TrigTableSize> SinTable = MakeScaledSine(0);
constexpr std::array<int32_t, TrigTableSize> CosTable = MakeScaledSine(64);
constexpr std::array<uint8_t, TrigTableSize> WaveTable = MakeWave();

} // namespace orv
