// The panel tunnel: copies of one flat wall panel laid from far to near, each rolled further
// about the viewing axis and swayed sideways and up and down, brightened into the OverlayLayer.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// A 400-deep, 300-tall rectangle in the plane X = -200; triangles 0-1-2 and 0-2-3.
inline constexpr std::array<int32_t, 4> PanelVertexX = {-200, -200, -200, -200};
inline constexpr std::array<int32_t, 4> PanelVertexY = {150, 150, -150, -150};
inline constexpr std::array<int32_t, 4> PanelVertexZ = {-200, 200, 200, -200};

// Depth offset of the first, farthest copy.
extern int32_t TunnelStartDepth;
// Copies wanted; re-read after every copy.
extern uint32_t TunnelCount;
// Phases of the horizontal and vertical sway, and the roll of the first copy.
extern uint8_t TunnelAngleX, TunnelAngleY, TunnelAngleZ;

// Draws at least one copy, 50 depth units nearer and 16 angle units further rolled each, until
// TunnelCount copies are drawn or the next would come nearer than depth offset -350.
void DrawPanelTunnel();
// One copy with the current AngleZ, DepthOffset and screen offsets.
void DrawTunnelPanel();

} // namespace orv
