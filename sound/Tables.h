// The player's pitch tables: the vibrato wave and the arpeggio's semitone factors, made at compile
// time.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

namespace SoundTables {

constexpr int32_t RoundToNearest(double v) {
    return static_cast<int32_t>(v >= 0 ? v + 0.5 : v - 0.5);
}

// sin(2 pi * step / 64): a Taylor series on the first quarter wave, mirrored into the others.
constexpr double SineOfStep(uint32_t step) {
    constexpr double Pi = 3.14159265358979323846;
    const uint32_t inQuarter = step % 16;
    const uint32_t quarter = (step / 16) % 4;
    const double x = 2 * Pi * ((quarter % 2 == 0) ? inQuarter : 16 - inQuarter) / 64;
    double term = x;
    double sum = x;
    for (int n = 1; n < 16; ++n) {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return quarter < 2 ? sum : -sum;
}

// 2^(-1/12) by Newton's method on x^12 = 1/2.
constexpr double SemitoneDown() {
    double x = 0.94;
    for (int i = 0; i < 8; ++i) {
        double power = 1;
        for (int k = 0; k < 11; ++k) power *= x;
        x -= (power * x - 0.5) / (12 * power);
    }
    return x;
}

} // namespace SoundTables

// Entry i: 128 * sin(2 pi i / 64), rounded, with the peak held at 127 so that it fits a byte.
inline constexpr std::array<int8_t, 64> VibratoTable = [] {
    std::array<int8_t, 64> table{};
    for (uint32_t i = 0; i < table.size(); ++i) {
        const int32_t value = SoundTables::RoundToNearest(128 * SoundTables::SineOfStep(i));
        table[i] = static_cast<int8_t>(value > 127 ? 127 : value);
    }
    return table;
}();

// Entry n is 65536 * 2^(-n / 12) to the nearest integer, entry 0 held at 65535: multiplying a
// period by it and shifting right by 16 raises the pitch by n semitones.
inline constexpr std::array<uint16_t, 16> ArpeggioTable = [] {
    std::array<uint16_t, 16> table{};
    double factor = 65536;
    for (uint32_t n = 0; n < table.size(); ++n) {
        const int32_t value = SoundTables::RoundToNearest(factor);
        table[n] = static_cast<uint16_t>(value > 65535 ? 65535 : value);
        factor *= SoundTables::SemitoneDown();
    }
    return table;
}();

} // namespace orv
