// Resources 0 and 1: the per-pixel map coordinates that the light effects walk.
#pragma once

#include "content/pictures/Surface.h"

#include <cstdint>
#include <vector>

namespace pictures {

inline constexpr int PlaneSize = FrameWidth * FrameHeight; // 42560

// 2u - v (modulo 256) of the copper giant's light shifts, which the script holds through
// segment 20 while that light falls on the gear train: the train's coordinates are drawn for it.
// The scene tests check the script against it.
inline constexpr int GearTrainBeltPhase = 204;

// Four planes P0-P3 in reversed pixel order (the coordinates of frame pixel j at 42559 - j).
// Environment-map coordinates from the normals round the plate, globe coordinates on it: P0 is
// u (across), which every light reads; P3 is v (down) on the globe and on the toothed ring the v
// that puts it on the map diagonal it lies on (see SurfaceSample::ring), P1 v from the gear train,
// and P2 is P1 moved by the chart's engraving, so that P2 - P1 is the relief the bump light
// shows. On the plate P1 also follows twice P0, so that the copper giant's slanting belts lie
// still along the train's parts. Over the wheels the chart's lines move P1 instead of P2, so
// that the lights reading P2 show the wheels whole in front of the chart.
std::vector<uint8_t> DrawLightCoords(const Image<SurfaceSample>& surface);

// Resource 1, never read by the show: the coarse height of the surface, for tools.
std::vector<uint8_t> DrawHeightPlane(const Image<SurfaceSample>& surface);

} // namespace pictures
