// The blend table and the whole-frame operations built on it: crossfade, quarter-strength add
// and the per-frame decay that turns additive effects into fading trails.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr uint32_t LerpTableSize = 64 * 64 * 64;

// Entry a * 4096 + b * 64 + t = a + floor((t + 1)(b - a) / 64): level a blended towards level b
// by (t + 1) / 64, for levels and steps 0-63. Built once by BuildLerpTable.
extern uint8_t LerpTable[LerpTableSize];

// The levels after which the decay curve stays flat for one step; everywhere else it rises by 1.
inline constexpr std::array<uint8_t, 11> DecayFlatLevels = {0,  1,  14, 21, 27, 32,
                                                            39, 45, 51, 57, 62};

constexpr std::array<uint8_t, 64> MakeDecayTable() {
    std::array<uint8_t, 64> table{};
    for (uint32_t v = 0; v + 1 < table.size(); ++v) {
        bool flat = false;
        for (const uint8_t level : DecayFlatLevels) flat = flat || level == v;
        table[v + 1] = static_cast<uint8_t>(table[v] + (flat ? 0 : 1));
    }
    return table;
}

// Level v after one frame of decay, about five sixths of it; levels 0-2 go to 0.
inline constexpr std::array<uint8_t, 64> DecayTable = MakeDecayTable();

// Blend step 0-63 of CrossfadeImages and of the shade-map builders.
extern int32_t BlendPos;

// Fills LerpTable by 8.8 fixed-point stepping from a towards b.
void BuildLerpTable();
// RgbFrame = LerpTable[BlendImageA][BlendImageB][BlendPos], plane by plane.
void CrossfadeImages();
// Adds a three-plane 320x133 image at a quarter of its level to the RgbFrame, saturating at 63.
void AddQuarterImage(const uint8_t* image);
// Remaps every byte of the RgbFrame buffer through DecayTable.
void DecayRgbFrame();

} // namespace orv
