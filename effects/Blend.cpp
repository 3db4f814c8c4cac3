#include "effects/Blend.h"

#include "platform/WideVectors.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <algorithm>
#include <cstring>

namespace orv {

uint8_t LerpTable[LerpTableSize];
int32_t BlendPos = 32;

void BuildLerpTable() {
    uint8_t* entry = LerpTable;
    for (int32_t a = 0; a < 64; ++a) {
        for (int32_t b = 0; b < 64; ++b) {
            // (b - a) / 64 in signed 8.8: the high byte is the whole part, the low byte the
            // fraction, so a negative step is a negative whole part plus a positive fraction.
            const auto step = static_cast<uint16_t>(4 * (b - a));
            const auto stepFraction = static_cast<uint8_t>(step);
            const auto stepWhole = static_cast<uint8_t>(step >> 8);
            auto level = static_cast<uint8_t>(a);
            uint8_t fraction = 0;
            for (int32_t t = 0; t < 64; ++t) {
                const uint32_t sum = fraction + stepFraction;
                fraction = static_cast<uint8_t>(sum);
                level = static_cast<uint8_t>(level + stepWhole + (sum >> 8));
                *entry++ = level;
            }
        }
    }
}

ORV_WIDE_VECTORS void CrossfadeImages() {
    // LerpTable's closed form: the images hold levels, and a table read per byte cannot be
    // vectorised where the difference, product and shift of 16-bit lanes can.
    const uint8_t* __restrict a = BlendImageA;
    const uint8_t* __restrict b = BlendImageB;
    uint8_t* __restrict blended = RgbFrame;
    const int32_t weight = BlendPos + 1;
    for (uint32_t p = 0; p < 3 * RgbPlaneStride; ++p)
        blended[p] = static_cast<uint8_t>(a[p] + (((b[p] - a[p]) * weight) >> 6));
}

ORV_WIDE_VECTORS void AddQuarterImage(const uint8_t* image) {
    // Both terms are at most 63, so the byte sum cannot wrap and saturation is a minimum. The
    // image is taken in blocks through a local copy, which lets the compiler see that it does not
    // overlap the frame and add a whole block at once.
    constexpr uint32_t Block = 32;
    static_assert(3 * RgbPlaneStride % Block == 0);
    for (uint32_t p = 0; p < 3 * RgbPlaneStride; p += Block) {
        uint8_t quarter[Block];
        for (uint32_t k = 0; k < Block; ++k) quarter[k] = static_cast<uint8_t>(image[p + k] >> 2);
        for (uint32_t k = 0; k < Block; ++k) {
            RgbFrame[p + k] = static_cast<uint8_t>(std::min(RgbFrame[p + k] + quarter[k], 63));
        }
    }
}

ORV_WIDE_VECTORS void DecayBytes(uint8_t* bytes, uint32_t count) {
    // A table read per byte cannot be vectorised, but below 64 the table is v less the number of
    // flat levels under v, which compares and adds a whole vector of bytes at once; the first two
    // flat levels, 0 and 1, take 2 from every level and stop at 0, a saturating subtraction. The
    // buffers hold levels, so the table is only read for blocks that hold something else.
    constexpr uint32_t Block = 64;
    static_assert(DecayFlatLevels[0] == 0 && DecayFlatLevels[1] == 1);
    static constexpr auto LevelFlats = [] {
        std::array<int8_t, 9> flats{};
        for (uint32_t f = 0; f < flats.size(); ++f)
            flats[f] = static_cast<int8_t>(DecayFlatLevels[f + 2]);
        return flats;
    }();
    static_assert(DecayFlatLevels[LevelFlats.size() + 1] < 63 &&
                  DecayFlatLevels[LevelFlats.size() + 2] >= 63);
    uint32_t p = 0;
    for (; p + Block <= count; p += Block) {
        uint8_t* block = bytes + p;
        // The block's bytes ORed together, eight at a time: a whole-vector OR that ends in one
        // word is cheaper than one that must end in a single byte.
        uint64_t all = 0;
        for (uint32_t k = 0; k < Block; k += 8) {
            uint64_t eight;
            std::memcpy(&eight, block + k, 8);
            all |= eight;
        }
        // Black stays black, and much of a frame is black between the lights.
        if (all == 0) continue;
        if ((all & 0xC0C0C0C0C0C0C0C0) == 0) { // every byte below 64
            for (uint32_t k = 0; k < Block; ++k) {
                const uint8_t level = block[k];
                const auto v = static_cast<int8_t>(level);
                auto decayed = static_cast<int8_t>(level > 2 ? level - 2 : 0);
#pragma GCC unroll 16
                for (const int8_t flat : LevelFlats)
                    decayed = static_cast<int8_t>(decayed - (v > flat));
                block[k] = static_cast<uint8_t>(decayed);
            }
        } else {
            for (uint32_t k = 0; k < Block; ++k) block[k] = DecayTable[block[k]];
        }
    }
    for (; p < count; ++p) bytes[p] = DecayTable[bytes[p]];
}

void DecayRgbFrame() {
    DecayBytes(RgbFrame, RgbFrameSize);
}

} // namespace orv
