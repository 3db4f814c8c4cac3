// Conversions of the resource file's pictures into the show's internal layouts.
//
// A picture is a ColoRIX "RIX3" image: a 10-byte header, a 768-byte palette of 6-bit red, green
// and blue at offset 10, then one palette index per pixel from offset 778. The header is not
// read; callers know each picture's size.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t PicturePaletteOffset = 10;
inline constexpr uint32_t PicturePixelOffset = 778;
inline constexpr uint32_t TileWidth = 160;
inline constexpr uint32_t TileHeight = 100;

// Right shift applied to every level by PictureToPlanes; it keeps the value the last caller set.
extern uint8_t PlaneShift;

// Writes the picture's `count` pixels as three planes of `count` levels (red, green, blue) at
// destination, each level shifted right by PlaneShift.
void PictureToPlanes(const uint8_t* picture, uint8_t* destination, uint32_t count);
// Copies a raw 160x100 picture to `position` in the TileAtlas as overlay levels: each byte
// shifted right by 3, non-zero results raised by `colourBase`, zero kept transparent.
void TileToAtlas(const uint8_t* tile, uint32_t position, uint8_t colourBase);

} // namespace orv
