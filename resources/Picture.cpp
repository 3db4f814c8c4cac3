#include "resources/Picture.h"

#include "resources/WorkBuffers.h"

namespace orv {

uint8_t PlaneShift;

void PictureToPlanes(const uint8_t* picture, uint8_t* destination, uint32_t count) {
    // The DAC holds 6 bits per component; masking keeps a corrupt palette from producing levels
    // above 63, which every level table of the show is indexed by.
    uint8_t red[256], green[256], blue[256];
    const uint8_t* palette = picture + PicturePaletteOffset;
    for (uint32_t p = 0; p < 256; ++p) {
        red[p] = static_cast<uint8_t>((palette[3 * p] & 63) >> PlaneShift);
        green[p] = static_cast<uint8_t>((palette[3 * p + 1] & 63) >> PlaneShift);
        blue[p] = static_cast<uint8_t>((palette[3 * p + 2] & 63) >> PlaneShift);
    }
    const uint8_t* pixels = picture + PicturePixelOffset;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t index = pixels[i];
        destination[i] = red[index];
        destination[count + i] = green[index];
        destination[2 * count + i] = blue[index];
    }
}

void TileToAtlas(const uint8_t* tile, uint32_t position, uint8_t colourBase) {
    for (uint32_t row = 0; row < TileHeight; ++row) {
        uint8_t* out = TileAtlas + position + row * 320;
        for (uint32_t column = 0; column < TileWidth; ++column) {
            const auto level = static_cast<uint8_t>(*tile++ >> 3);
            out[column] = level == 0 ? 0 : static_cast<uint8_t>(level + colourBase);
        }
    }
}

} // namespace orv
