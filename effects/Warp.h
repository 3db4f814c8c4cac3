// Texture warps: a 256x256 map laid over the screen as a rotated, zoomed square that tiles the
// plane, walked with byte-wide 8.8 coordinates that wrap for free, and added to a picture buffer.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

struct WarpCorner {
    int32_t x, y; // texels; (0, 0) is texel (128, 128)
    bool operator==(const WarpCorner&) const = default;
};

// Index into SinTable that sets the square's size.
extern uint32_t WarpZoom;
// Shift applied to the SinTable value; the scenes store 4.
extern uint32_t WarpShift;
// c0, c1, c2: c1 to c0 is the square's top edge, c0 to c2 its right edge.
extern std::array<WarpCorner, 3> WarpCorners;
// 8.8 steps, whole part in the high byte: per screen pixel and per screen row.
extern int16_t WarpPixelStepU, WarpPixelStepV;
extern int16_t WarpRowStepU, WarpRowStepV;
// Subtracted from every texel by WarpAddOverlay.
extern uint8_t WarpThreshold;

// The square of half side (SinTable[WarpZoom] >> WarpShift) - 16 centred on (0, -30), its
// corners turned by AngleZ.
void SetWarpCorners();
// Pixel steps across `width` pixels from c1 to c0, row steps over 150 rows from c0 to c2.
void ComputeWarpSteps(int32_t width);

// Each computes the steps for 320 pixels and walks the map from c1. Adds the three planes of the
// map to those of the RgbFrame, rows 0-131, saturating at 63:
void WarpAddRgb(const uint8_t* map);
// adds a single-plane map at a quarter of its value to all three planes:
void WarpAddGrey(const uint8_t* map);
// adds texel - WarpThreshold to the OverlayLayer, rows 0-199, where that is not negative as a
// signed byte:
void WarpAddOverlay(const uint8_t* map);

} // namespace orv
