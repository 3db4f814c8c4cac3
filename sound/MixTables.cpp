/*
 * Fills the mixer's two lookup tables; VolumeTable must already point to room for 65 * 256 words
 * when its builder runs.
 */
#include "sound/MixTables.h"

#include "sound/DriverState.h"

namespace orv {

int16_t* VolumeTable = nullptr;
std::array<uint8_t, ClipTableSize> ClipTable{};

void BuildVolumeTable() {
    for (int32_t v = 0; v < static_cast<int32_t>(VolumeLevels); ++v)
        for (int32_t s = 0; s < 256; ++s)
            VolumeTable[v * 256 + s] = static_cast<int16_t>((s - 128) * v / 64);
}

void BuildClipTable() {
    constexpr uint32_t MinimumGain = 16;
    uint32_t a = Amplification & 0x7F;
    // At 16 the slope spans the whole table; less would make w exceed 2048 and lo wrap. At 32, w
    // is 1024 and lo 512, so word 1024 gives 128.
    if (a < MinimumGain) a = MinimumGain;
    const uint32_t w = 32768 / a;
    const uint32_t lo = (ClipTableSize - w) / 2;
    const uint32_t hi = lo + w;
    for (uint32_t i = 0; i < ClipTableSize; ++i)
        ClipTable[i] = i < lo ? 0 : i >= hi ? 255 : static_cast<uint8_t>((i - lo) * 256 / w);
}

} // namespace orv
