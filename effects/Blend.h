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

// The bytes v for which the decay curve stays flat from v to v + 1; everywhere else it rises by 1.
inline constexpr std::array<uint8_t, 43> DecayFlatLevels = {
    0,   1,   14,  21,  27,  32,  39,  45,  51,  57,  62,  68,  74,  81,  87,
    93,  99,  105, 111, 116, 122, 128, 134, 140, 146, 152, 159, 165, 171, 177,
    183, 189, 195, 201, 207, 213, 219, 225, 230, 236, 242, 248, 254};

constexpr std::array<uint8_t, 256> MakeDecayTable() {
    std::array<uint8_t, 256> table{};
    for (uint32_t v = 0; v + 1 < table.size(); ++v) {
        bool flat = false;
        for (const uint8_t level : DecayFlatLevels) flat = flat || level == v;
        table[v + 1] = static_cast<uint8_t>(table[v] + (flat ? 0 : 1));
    }
    return table;
}

// Byte v after one frame of decay, about five sixths of it; levels 0-2 go to 0. It covers every
// byte value, so a remap never reads past it whatever a buffer holds.
inline constexpr std::array<uint8_t, 256> DecayTable = MakeDecayTable();
static_assert(DecayTable[63] == 52 && DecayTable[255] == 212);

// Blend step 0-63 of CrossfadeImages and of the shade-map builders.
extern int32_t BlendPos;

// Fills LerpTable by 8.8 fixed-point stepping from a towards b.
void BuildLerpTable();
// RgbFrame = LerpTable[BlendImageA][BlendImageB][BlendPos], plane by plane, for images of levels
// 0-63 and BlendPos 0-63.
void CrossfadeImages();
// Adds a three-plane 320x133 image at a quarter of its level to the RgbFrame, saturating at 63.
void AddQuarterImage(const uint8_t* image);
// Remaps every byte of the RgbFrame buffer through DecayTable.
void DecayRgbFrame();
// Remaps `count` bytes in place through DecayTable.
void DecayBytes(uint8_t* bytes, uint32_t count);

} // namespace orv
