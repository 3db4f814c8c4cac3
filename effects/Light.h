// Light maps added to the RgbFrame at pre-computed per-pixel map coordinates, with an optional
// bump term. The coordinate planes are P0-P3 of the resource file's first entry; the coordinates
// of frame position j are at index count - 1 - j of each plane.
#pragma once

#include <cstdint>

namespace orv {

// Bytes in the four coordinate planes P0, P1, P2, P3 (320x133 each).
inline constexpr uint32_t LightCoordsSize = 4 * 42560;

// Offsets added, modulo 256, to u and v: the first pair by AddLightV1, AddLightV3 and
// AddLightBump, the second by AddLightV2 and AddLightDiag. Scene tick handlers move them.
extern uint8_t LightShiftU, LightShiftV;
extern uint8_t LightShiftU2, LightShiftV2;
// Added to AddLightBump's per-pixel bump term.
extern uint8_t BumpBias;

// Each adds map_c[v * 256 + u] of the three planes of `map` to the three planes of `frame`
// (the RgbFrame layout), saturating at 63, for frame positions 0 to count - 1. u is always
// P0 + LightShiftU(2); v is, in turn:
// P3 + LightShiftV
void AddLightV3(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count);
// P1 + LightShiftV
void AddLightV1(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count);
// P2 + LightShiftV2
void AddLightV2(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count);
// u + LightShiftV2, a diagonal of the map
void AddLightDiag(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count);
// P0 + LightShiftV, each light reduced by P2 - P1 + BumpBias and floored at 0 when that turns
// it negative as a signed byte
void AddLightBump(const uint8_t* coords, const uint8_t* map, uint8_t* frame, uint32_t count);

} // namespace orv
