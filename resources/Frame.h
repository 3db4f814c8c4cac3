// The two picture buffers that every effect writes and that presentation puts on screen.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t RgbPlaneStride = 42560; // 320 x 133
inline constexpr uint32_t RgbFrameSize = 128000;  // three planes and 320 spare bytes
inline constexpr uint32_t OverlaySize = 64000;    // 320 x 200

// Red, green and blue planes of 320x133 levels 0-63, then a spare row.
extern uint8_t RgbFrame[RgbFrameSize];
// 320x200 levels 0-63; 0 is transparent.
extern uint8_t OverlayLayer[OverlaySize];

} // namespace orv
