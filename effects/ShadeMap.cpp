/*
 * Turns 128x128 grey pictures into the ShadeMap, one LerpTable read per pixel. Both builders share
 * one loop and differ only in the level a pixel starts from: black, or the second picture's
 * inverted level. BuildLerpTable must have run first.
 */
#include "effects/ShadeMap.h"

#include "effects/Blend.h"
#include "platform/WideVectors.h"
#include "resources/WorkBuffers.h"

#include <algorithm>

namespace orv {

namespace {

constexpr uint32_t FirstRow = 25;
constexpr uint32_t FirstColumn = 63;

// Dropping to 6 bits keeps the result within LerpTable's 0-63 levels: grey 255 gives 0, grey 100
// gives 63 - 25 = 38.
inline uint32_t Inverted(uint8_t grey) {
    return 63u - (grey >> 2);
}

// ShadeMap = LerpTable[from(i)][inverted source][BlendPos] over the square, 0 elsewhere.
template <typename FromLevel>
ORV_INLINE_IN_EACH_COPY void BuildShadeMap(const uint8_t* source, FromLevel from) {
    std::fill(std::begin(ShadeMap), std::end(ShadeMap), 0);
    // BlendPos must stay in 0-63; a larger step would run into the entries of the next level pair.
    const uint8_t* steps = LerpTable + BlendPos;
    for (uint32_t y = 0; y < ShadeSourceSide; ++y) {
        uint8_t* out = ShadeMap + (FirstRow + y) * 256 + FirstColumn;
        for (uint32_t x = 0; x < ShadeSourceSide; ++x) {
            const uint32_t i = y * ShadeSourceSide + x;
            out[x] = steps[from(i) << 12 | Inverted(source[i]) << 6];
        }
    }
}

} // namespace

ORV_WIDE_VECTORS void BuildFadedShadeMap(const uint8_t* source) {
    BuildShadeMap(source, [](uint32_t) { return 0u; });
}

ORV_WIDE_VECTORS void BuildBlendedShadeMap(const uint8_t* first, const uint8_t* second) {
    BuildShadeMap(first, [second](uint32_t i) { return Inverted(second[i]); });
}

} // namespace orv
