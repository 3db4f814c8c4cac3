/*
 * Holds the work buffers: four pointers into memory the caller provides, and three fixed arrays.
 */
#include "resources/WorkBuffers.h"

namespace orv {

uint8_t* LightMapA = nullptr;
uint8_t* LightMapB = nullptr;
uint8_t* BlendImageA = nullptr;
uint8_t* BlendImageB = nullptr;

uint8_t TileAtlas[TileAtlasSize];
uint8_t ShadeMap[MapPlaneSize];
uint32_t OverlayRows[OverlayRowCount];

// Counted from memory, LightMapB starts at 196608, BlendImageA at 393216 and BlendImageB at
// 521216.
void LayOutWorkBuffers(uint8_t* memory) {
    LightMapA = memory;
    LightMapB = LightMapA + LightMapSize;
    BlendImageA = LightMapB + LightMapSize;
    BlendImageB = BlendImageA + BlendImageSize;
}

void BuildOverlayRows() {
    for (uint32_t r = 0; r < OverlayRowCount; ++r) OverlayRows[r] = r * 320;
}

} // namespace orv
