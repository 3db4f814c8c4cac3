#include "effects/Warp.h"

#include "effects/Gather.h"
#include "effects/Saturate.h"
#include "effects/TexelWords.h"
#include "geometry/Transform.h"
#include "geometry/Trig.h"
#include "platform/WideVectors.h"
#include "resources/Frame.h"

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

// Signed 32-bit division truncating toward zero; bits above 15 are dropped.
inline int16_t Step(int32_t distance, int32_t divisor) {
    return static_cast<int16_t>(distance * 256 / divisor);
}

// Walks `rows` rows of 320 pixels over the map and hands each row's first frame position and
// the texel index of each of its pixels to `addRow`. A coordinate is held as one 16-bit 8.8
// value: adding a step to it adds the fraction bytes and carries into the whole byte, both
// wrapping, as byte-wide adds with carry do. Pixel k of a row is thus at start + k x step, which
// computes a row of texels a vector at a time.
template <typename AddRow>
ORV_INLINE_IN_EACH_COPY void WalkMap(uint32_t rows, AddRow addRow) {
    ComputeWarpSteps(Width);
    const auto pixelU = static_cast<uint16_t>(WarpPixelStepU);
    const auto pixelV = static_cast<uint16_t>(WarpPixelStepV);
    const auto rowU = static_cast<uint16_t>(WarpRowStepU);
    const auto rowV = static_cast<uint16_t>(WarpRowStepV);
    auto startU = static_cast<uint16_t>(((WarpCorners[1].x + 128) & 255) << 8);
    auto startV = static_cast<uint16_t>(((WarpCorners[1].y + 128) & 255) << 8);
    for (uint32_t row = 0; row < rows; ++row) {
        // Each row's pixel walk starts from the whole texel, its fraction dropped.
        const uint16_t u = startU & 0xFF00;
        const uint16_t v = startV & 0xFF00;
        uint16_t texels[Width];
        for (uint32_t k = 0; k < Width; ++k) {
            const auto uk = static_cast<uint16_t>(u + k * pixelU);
            const auto vk = static_cast<uint16_t>(v + k * pixelV);
            texels[k] = static_cast<uint16_t>((vk & 0xFF00) | uk >> 8);
        }
        addRow(row * Width, texels);
        startU = static_cast<uint16_t>(startU + rowU);
        startV = static_cast<uint16_t>(startV + rowV);
    }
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

// The map reads are scattered; each row's are gathered a word of three planes at a time into a
// row of light, whose planes are then added a vector at a time.
ORV_WIDE_VECTORS void WarpAddRgb(const uint8_t* map) {
    const uint32_t* texelWords = TexelWords(map);
    WalkMap(RgbRows, [texelWords](uint32_t p, const uint16_t* texels) {
        uint32_t words[Width];
        for (uint32_t k = 0; k < Width; ++k) words[k] = texelWords[texels[k]];
        uint8_t light[3][Width];
        SplitTexelWords(words, light[0], light[1], light[2], Width);
        for (uint32_t c = 0; c < 3; ++c)
            AddSaturated(RgbFrame + c * RgbPlaneStride + p, light[c], Width);
    });
}

ORV_WIDE_VECTORS void WarpAddGrey(const uint8_t* map) {
    WalkMap(RgbRows, [map](uint32_t p, const uint16_t* texels) {
        uint8_t grey[Width];
        GatherBytes(map, texels, grey, Width);
        ForEachByte(Width, [&grey](uint32_t k) { grey[k] = static_cast<uint8_t>(grey[k] >> 2); });
        for (uint32_t c = 0; c < 3; ++c)
            AddSaturated(RgbFrame + c * RgbPlaneStride + p, grey, Width);
    });
}

ORV_WIDE_VECTORS void WarpAddOverlay(const uint8_t* map) {
    const uint8_t threshold = WarpThreshold;
    WalkMap(OverlayRowsDrawn, [map, threshold](uint32_t p, const uint16_t* texels) {
        // A texel below the threshold (negative as a signed byte) adds nothing.
        uint8_t above[Width];
        GatherBytes(map, texels, above, Width);
        ForEachByte(Width, [&above, threshold](uint32_t k) {
            above[k] = LowerFlooredAtZero(above[k], threshold);
        });
        AddSaturated(OverlayLayer + p, above, Width);
    });
}

} // namespace orv
