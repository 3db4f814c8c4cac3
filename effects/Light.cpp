#include "effects/Light.h"

#include "effects/Saturate.h"
#include "effects/TexelWords.h"
#include "platform/WideVectors.h"

#include <algorithm>

namespace orv {

uint8_t LightShiftU, LightShiftV;
uint8_t LightShiftU2, LightShiftV2;
uint8_t BumpBias = 241;

namespace {

constexpr uint32_t PlaneSize = 42560;

// Every variant: u from P0, v from `vPlane`, both shifted; with Bumped, the light is first
// lowered by the bump term of P1 and P2. A row of pixels at a time: the texel indices and bumps
// are worked out a vector at a time in the coordinates' own order, the map reads (one word of
// three planes at a scattered place) turn that order round, and the planes of light are added a
// vector at a time.
template <bool Bumped>
ORV_INLINE_IN_EACH_COPY void AddLightAt(const uint8_t* coords, const uint8_t* vPlane,
                                        uint8_t shiftU, uint8_t shiftV, const uint8_t* map,
                                        uint8_t* frame, uint32_t count) {
    constexpr uint32_t Block = 320;
    const uint8_t bias = BumpBias;
    const uint32_t* texelWords = TexelWords(map);
    for (uint32_t j = 0; j < count; j += Block) {
        const uint32_t n = std::min(Block, count - j);
        // Frame positions j .. j + n - 1 read coordinates first + n - 1 down to first.
        const uint32_t first = count - j - n;
        const uint8_t* u = coords + first;
        const uint8_t* v = vPlane + first;
        const uint8_t* p1 = coords + PlaneSize + first;
        const uint8_t* p2 = coords + 2 * PlaneSize + first;
        uint16_t texels[Block];
        uint8_t bumps[Block];
        ForEachByte(n, [&](uint32_t i) {
            texels[i] = static_cast<uint16_t>(static_cast<uint8_t>(v[i] + shiftV) << 8 |
                                              static_cast<uint8_t>(u[i] + shiftU));
            if constexpr (Bumped) bumps[i] = static_cast<uint8_t>(p2[i] - p1[i] + bias);
        });
        uint32_t words[Block];
        uint8_t bump[Block];
        for (uint32_t k = 0; k < n; ++k) {
            words[k] = texelWords[texels[n - 1 - k]];
            if constexpr (Bumped) bump[k] = bumps[n - 1 - k];
        }
        uint8_t light[3][Block];
        SplitTexelWords(words, light[0], light[1], light[2], n);
        for (uint32_t c = 0; c < 3; ++c) {
            uint8_t* levels = frame + c * PlaneSize + j;
            const uint8_t* added = light[c];
            if constexpr (Bumped) {
                ForEachByte(n, [=, &bump](uint32_t k) {
                    levels[k] = AddSaturated(levels[k], LowerFlooredAtZero(added[k], bump[k]));
                });
            } else {
                AddSaturated(levels, added, n);
            }
        }
    }
}

} // namespace

ORV_WIDE_VECTORS void AddLightV3(const uint8_t* coords, const uint8_t* map, uint8_t* frame,
                                 uint32_t count) {
    AddLightAt<false>(coords, coords + 3 * PlaneSize, LightShiftU, LightShiftV, map, frame, count);
}

ORV_WIDE_VECTORS void AddLightV1(const uint8_t* coords, const uint8_t* map, uint8_t* frame,
                                 uint32_t count) {
    AddLightAt<false>(coords, coords + PlaneSize, LightShiftU, LightShiftV, map, frame, count);
}

ORV_WIDE_VECTORS void AddLightV2(const uint8_t* coords, const uint8_t* map, uint8_t* frame,
                                 uint32_t count) {
    AddLightAt<false>(coords, coords + 2 * PlaneSize, LightShiftU2, LightShiftV2, map, frame,
                      count);
}

// v = u + LightShiftV2 = P0 + LightShiftU2 + LightShiftV2.
ORV_WIDE_VECTORS void AddLightDiag(const uint8_t* coords, const uint8_t* map, uint8_t* frame,
                                   uint32_t count) {
    AddLightAt<false>(coords, coords, LightShiftU2,
                      static_cast<uint8_t>(LightShiftU2 + LightShiftV2), map, frame, count);
}

ORV_WIDE_VECTORS void AddLightBump(const uint8_t* coords, const uint8_t* map, uint8_t* frame,
                                   uint32_t count) {
    AddLightAt<true>(coords, coords, LightShiftU, LightShiftV, map, frame, count);
}

} // namespace orv
