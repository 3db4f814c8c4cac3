// Resources 0 and 1: the per-pixel map coordinates that the light effects walk.
#pragma once

#include "content/pictures/Surface.h"

#include <cstdint>
#include <vector>

namespace pictures {

inline constexpr int PlaneSize = FrameWidth * FrameHeight; // 42560

// Four planes P0-P3 in reversed pixel order (the coordinates of frame pixel j at 42559 - j).
// P0 and P3 are environment-map coordinates from the normal (u across, v down); P1 and P2 are
// P3 moved apart by the engraving, so that P1 - P2 is the relief the bump light shows.
std::vector<uint8_t> DrawLightCoords(const Image<SurfaceSample>& surface);

// Resource 1, never read by the show: the coarse height of the surface, for tools.
std::vector<uint8_t> DrawHeightPlane(const Image<SurfaceSample>& surface);

} // namespace pictures
