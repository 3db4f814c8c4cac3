#include "effects/Light.h"

#include <algorithm>

namespace orv {

uint8_t LightShiftU, LightShiftV;
uint8_t LightShiftU2, LightShiftV2;
uint8_t BumpBias = 241;

namespace {

constexpr uint32_t PlaneSize = 42560;
constexpr uint32_t MapPlane = 65536;

// A light less the bump, as a byte; negative as a signed byte means none.
inline uint32_t Lowered(uint32_t light, uint8_t bump) {
    const auto lowered = static_cast<uint8_t>(light - bump);
    return lowered < 128 ? lowered : 0;
}

// Every variant: u from P0, v from `vPlane`, both shifted; with Bumped, the light is first
// lowered by the bump term of P1 and P2.
template <bool Bumped>
void AddLightAt(const uint8_t* coords, const uint8_t* vPlane, uint8_t shiftU, uint8_t shiftV,
                const uint8_t* map, uint8_t* frame, uint32_t count) {
    const uint8_t* uPlane = coords;
    const uint8_t* p1 = coords + PlaneSize;
    const uint8_t* p2 = coords + 2 * PlaneSize;
    uint8_t* red = frame;
    uint8_t* green = frame + PlaneSize;
    uint8_t* blue = frame + 2 * PlaneSize;
    const uint8_t bias = BumpBias;
    for (uint32_t j = 0, i = count - 1; j < count; ++j, --i) {
        const auto u = static_cast<uint8_t>(uPlane[i] + shiftU);
        const auto v = static_cast<uint8_t>(vPlane[i] + shiftV);
        const uint32_t texel = uint32_t{v} << 8 | u;
        uint32_t r = map[texel], g = map[MapPlane + texel], b = map[2 * MapPlane + texel];
        if constexpr (Bumped) {
            const auto bump = static_cast<uint8_t>(p2[i] - p1[i] + bias);
            r = Lowered(r, bump);
            g = Lowered(g, bump);
            b = Lowered(b, bump);
        }
        // A level is at most 63 and a light at most 127: the sum cannot wrap a byte.
        red[j] = static_cast<uint8_t>(std::min(red[j] + r, 63u));
        green[j] = static_cast<uint8_t>(std::min(green[j] + g, 63u));
        blue[j] = static_cast<uint8_t>(std::min(blue[j] + b, 63u));
    }
}

} // namespace

void AddLightV3(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count) {
    AddLightAt<false>(coords, coords + 3 * PlaneSize, LightShiftU, LightShiftV, map, frame, count);
}

void AddLightV1(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count) {
    AddLightAt<false>(coords, coords + PlaneSize, LightShiftU, LightShiftV, map, frame, count);
}

void AddLightV2(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count) {
    AddLightAt<false>(coords, coords + 2 * PlaneSize, LightShiftU2, LightShiftV2, map, frame,
                      count);
}

// v = u + LightShiftV2 = P0 + LightShiftU2 + LightShiftV2.
void AddLightDiag(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count) {
    AddLightAt<false>(coords, coords, LightShiftU2,
                      static_cast<uint8_t>(LightShiftU2 + LightShiftV2), map, frame, count);
}

void AddLightBump(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count) {
    AddLightAt<true>(coords, coords, LightShiftU, LightShiftV, map, frame, count);
}

} // namespace orv
