// Picture quads: a 160x100 tile of the TileAtlas on a flat rectangle turned about all three axes
// and projected into the OverlayLayer as two textured triangles. The scenes draw them in pairs.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// The model: 120 units wide, 200 tall, centred on the origin in the plane Z = 0; the tile's
// columns run from corner 0 to corner 1, its rows from corner 0 to corner 3.
inline constexpr std::array<int32_t, 4> QuadCornerX = {-60, 60, 60, -60};
inline constexpr std::array<int32_t, 4> QuadCornerY = {-100, -100, 100, 100};
inline constexpr std::array<int32_t, 4> QuadCornerU = {0, 159, 159, 0};
inline constexpr std::array<int32_t, 4> QuadCornerV = {0, 0, 99, 99};

// The pair, moved by the scenes: screen offsets, depth offsets (for the two routines without
// fixed depths) and angles of the first and the second quad.
extern int32_t QuadOffsetX1, QuadOffsetX2;
extern int32_t QuadOffsetY1, QuadOffsetY2;
extern int32_t QuadDepth1, QuadDepth2;
extern uint8_t QuadAngleX1, QuadAngleY1, QuadAngleZ1;
extern uint8_t QuadAngleX2, QuadAngleY2, QuadAngleZ2;

// One quad with the current angles, DepthOffset, screen offsets and TileOffset.
void DrawPictureQuad();
// Top-left tile at depth 100, then top-right tile at depth -100.
void DrawTopTileQuadsFixed();
// Bottom-left tile at QuadDepth1, then bottom-right tile at QuadDepth2.
void DrawBottomTileQuads();
// Top-left tile at QuadDepth1, then top-right at QuadDepth2; both keep the ScreenOffsetY they
// find, which DrawBottomTileQuads last set.
void DrawTopTileQuads();

} // namespace orv
