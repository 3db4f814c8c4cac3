// Fixed-point trigonometry: angles run 0-255 per turn and the tables span two turns, so any index
// 0-511 reads without wrapping. Sine and cosine are scaled by 2048 (11 fractional bits).
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr uint32_t TrigTableSize = 512;

// Entry i: 2048 * sin(2 pi i / 256), rounded to the nearest integer.
extern const std::array<int32_t, TrigTableSize> SinTable;
// Entry i: 2048 * cos(2 pi i / 256), rounded; equals SinTable[i + 64].
extern const std::array<int32_t, TrigTableSize> CosTable;
// Entries 0-255: 127 * |sin(2 pi i / 256)|; entries 256-511: 127 * |cos(2 pi (i - 256) / 256)|.
extern const std::array<uint8_t, TrigTableSize> WaveTable;

} // namespace orv
