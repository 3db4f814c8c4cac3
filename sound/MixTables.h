// The Sound Blaster mixer's tables: output rates and the DSP time constants that give them, the
// volume table that scales a sample byte, and the clip table that turns a mixed word into an
// output byte with the gain set by Amplification.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

inline constexpr uint32_t RateCount = 18;

// Output bytes per second by rate index; the set-up uses index 6.
inline constexpr std::array<uint16_t, RateCount> RateTable = {
    10000, 12048, 14085, 16129, 17857, 20000, 22222, 23809, 26316,
    27778, 30303, 32258, 34482, 35714, 38461, 40000, 41667, 43478};

// 256 - 1,000,000 / rate to the nearest integer: the DSP's sample period in microseconds below 256.
inline constexpr std::array<uint8_t, RateCount> TimeConstantTable = [] {
    std::array<uint8_t, RateCount> table{};
    for (uint32_t i = 0; i < RateCount; ++i)
        table[i] = static_cast<uint8_t>(256 - (1000000 + RateTable[i] / 2) / RateTable[i]);
    return table;
}();

inline constexpr uint32_t VolumeLevels = 65; // volumes 0-64
inline constexpr uint32_t ClipTableSize = 2048;
// The mix word of silence: the middle of the clip table.
inline constexpr int16_t MixSilence = 1024;

// Row v, entry s: (s - 128) * v / 64, truncated toward 0. Lives in the driver's work area.
extern int16_t* VolumeTable;
// Mix word (silence at 1024) to unsigned output byte.
extern std::array<uint8_t, ClipTableSize> ClipTable;

void BuildVolumeTable();
// From Amplification: a steeper slope, and earlier clipping, the higher it is.
void BuildClipTable();

} // namespace orv
