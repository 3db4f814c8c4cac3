#include "effects/Warp.h"

#include "geometry/Transform.h"
#include "geometry/Trig.h"
#include "resources/Frame.h"

#include <algorithm>

namespace orv {

uint32_t WarpZoom;
uint32_t WarpShift = 4;
std::array<WarpCorner, 3> WarpCorners;
int16_t WarpPixelStepU, WarpPixelStepV;
int16_t WarpRowStepU, WarpRowStepV;
uint8_t WarpThreshold;

namespace {

constexpr int32_t RowDivisor = 150;
constexpr uint32_t Width = 320;
constexpr uint32_t MapPlane = 65536;

// Signed 32-bit division truncating toward zero; bits above 15 are dropped.
inline int16_t Step(int32_t distance, int32_t divisor) {
    return static_cast<int16_t>(distance * 256 / divisor);
}

// Walks `rows` rows of 320 pixels over the map and hands each pixel's frame position and texel
// index to `write`. A coordinate is held as one 16-bit 8.8 value: adding a step to it adds the
// fraction bytes and carries into the whole byte, both wrapping, as byte-wide adds with carry do.
template <typename WritePixel>
void WalkMap(uint32_t rows, WritePixel write) {
    ComputeWarpSteps(Width);
    const auto pixelU = static_cast<uint16_t>(WarpPixelStepU);
    const auto pixelV = static_cast<uint16_t>(WarpPixelStepV);
    const auto rowU = static_cast<uint16_t>(WarpRowStepU);
    const auto rowV = static_cast<uint16_t>(WarpRowStepV);
    auto startU = static_cast<uint16_t>(((WarpCorners[1].x + 128) & 255) << 8);
    auto startV = static_cast<uint16_t>(((WarpCorners[1].y + 128) & 255) << 8);
    uint32_t position = 0;
    for (uint32_t row = 0; row < rows; ++row) {
        // Each row's pixel walk starts from the whole texel, its fraction dropped.
        uint16_t u = startU & 0xFF00;
        uint16_t v = startV & 0xFF00;
        for (uint32_t column = 0; column < Width; ++column) {
            write(position++, static_cast<uint32_t>((v & 0xFF00) | (u >> 8)));
            u = static_cast<uint16_t>(u + pixelU);
            v = static_cast<uint16_t>(v + pixelV);
        }
        startU = static_cast<uint16_t>(startU + rowU);
        startV = static_cast<uint16_t>(startV + rowV);
    }
}

// Levels are at most 63 and additions at most 127, so a byte sum never wraps.
inline void AddSaturated(uint8_t& level, uint32_t light) {
    level = static_cast<uint8_t>(std::min(level + light, 63u));
}

constexpr uint32_t RgbRows = 132;
constexpr uint32_t OverlayRowsDrawn = 200;

} // namespace

void SetWarpCorners() {
    const int32_t d = (SinTable[WarpZoom] >> WarpShift) - 16;
    const WarpCorner square[3] = {{d, -d - 30}, {-d, -d - 30}, {d, d - 30}};
    for (uint32_t c = 0; c < 3; ++c) {
        PointX = square[c].x;
        PointY = square[c].y;
        RotateZ();
        WarpCorners[c] = {PointX, PointY};
    }
}

void ComputeWarpSteps(int32_t width) {
    const auto& [c0, c1, c2] = WarpCorners;
    WarpPixelStepU = Step(c0.x - c1.x, width);
    WarpPixelStepV = Step(c0.y - c1.y, width);
    WarpRowStepU = Step(c2.x - c0.x, RowDivisor);
    WarpRowStepV = Step(c2.y - c0.y, RowDivisor);
}

void WarpAddRgb(const uint8_t* map) {
    WalkMap(RgbRows, [map](uint32_t p, uint32_t texel) {
        AddSaturated(RgbFrame[p], map[texel]);
        AddSaturated(RgbFrame[RgbPlaneStride + p], map[MapPlane + texel]);
        AddSaturated(RgbFrame[2 * RgbPlaneStride + p], map[2 * MapPlane + texel]);
    });
}

void WarpAddGrey(const uint8_t* map) {
    WalkMap(RgbRows, [map](uint32_t p, uint32_t texel) {
        const uint32_t grey = map[texel] >> 2;
        AddSaturated(RgbFrame[p], grey);
        AddSaturated(RgbFrame[RgbPlaneStride + p], grey);
        AddSaturated(RgbFrame[2 * RgbPlaneStride + p], grey);
    });
}

void WarpAddOverlay(const uint8_t* map) {
    const uint8_t threshold = WarpThreshold;
    WalkMap(OverlayRowsDrawn, [map, threshold](uint32_t p, uint32_t texel) {
        // A texel below the threshold (negative as a signed byte) adds nothing; without a branch
        // the unpredictable patterns of the maps cost nothing extra.
        const auto above = static_cast<uint8_t>(map[texel] - threshold);
        AddSaturated(OverlayLayer[p], above < 128 ? above : 0);
    });
}

} // namespace orv
