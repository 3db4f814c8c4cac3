// The show's large work buffers: the ones laid out behind the resource image at start-up and the
// fixed ones that exist from the program's start.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t MapPlaneSize = 256 * 256;
inline constexpr uint32_t LightMapSize = 3 * MapPlaneSize; // red, green, blue planes
inline constexpr uint32_t BlendImageSize = 128000;         // the RgbFrame layout
inline constexpr uint32_t TileAtlasSize = 320 * 200;       // four 160x100 tiles
inline constexpr uint32_t OverlayRowCount = 200;
// LightMapA, LightMapB, BlendImageA, BlendImageB, in that order.
inline constexpr uint32_t WorkBuffersSize = 2 * LightMapSize + 2 * BlendImageSize;

// Three 256x256 planes each; entry (u, v) of a plane at v * 256 + u.
extern uint8_t* LightMapA;
extern uint8_t* LightMapB;
// Three-plane 320x133 images; BlendImageB directly follows BlendImageA.
extern uint8_t* BlendImageA;
extern uint8_t* BlendImageB;

// 320x200 overlay levels; 0 is transparent.
extern uint8_t TileAtlas[TileAtlasSize];
// 256x256 levels 0-63, entry (u, v) at v * 256 + u.
extern uint8_t ShadeMap[MapPlaneSize];
// Entry r: where row r of the OverlayLayer starts, r * 320.
extern uint32_t OverlayRows[OverlayRowCount];

// Points the four laid-out buffers into `memory`, which holds WorkBuffersSize bytes.
void LayOutWorkBuffers(uint8_t* memory);
void BuildOverlayRows();

} // namespace orv
