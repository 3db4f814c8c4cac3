/*
 * Builds the sine, cosine and wave tables at compile time, so that rotations and sways need only
 * integer lookups while running.
 */
#include "geometry/Trig.h"

namespace orv {

namespace {

using Trig::RoundToNearest;
using Trig::SineOfAngle;

consteval std::array<int32_t, TrigTableSize> MakeScaledSine(uint32_t phase) {
    std::array<int32_t, TrigTableSize> table{};
    for (uint32_t i = 0; i < TrigTableSize; ++i) {
        // Scaled by 2048, which Transform's shift by 11 takes out again.
        table[i] = RoundToNearest(2048 * SineOfAngle(i + phase));
    }
    return table;
}

consteval std::array<uint8_t, TrigTableSize> MakeWave() {
    std::array<uint8_t, TrigTableSize> table{};
    for (uint32_t i = 0; i < TrigTableSize; ++i) {
        // The second half starts a quarter turn on: entry 0 is 0, entry 256 is 127.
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
