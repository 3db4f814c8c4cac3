// Builders of the ShadeMap (a 256x256 single-plane map, resources/WorkBuffers.h) from 128x128
// grey pictures, inverted and blended by BlendPos through the LerpTable. The picture lands at
// columns 63-190 and rows 25-152; the rest of the map is 0.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t ShadeSourceSide = 128;

// The inverted source, faded up from black by BlendPos.
void BuildFadedShadeMap(const uint8_t* source);
// From the inverted second source (step 0) to the inverted first (step 63) by BlendPos.
void BuildBlendedShadeMap(const uint8_t* first, const uint8_t* second);

} // namespace orv
