// The textured triangle rasteriser: maps a 160x100 tile of the TileAtlas affinely onto one
// screen-space triangle of the OverlayLayer, texel 0 being transparent.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t TileOffsetTopLeft = 0;
inline constexpr uint32_t TileOffsetTopRight = 160;
inline constexpr uint32_t TileOffsetBottomLeft = 100 * 320;
inline constexpr uint32_t TileOffsetBottomRight = 100 * 320 + 160;

// Where the tile's top-left texel lies in the TileAtlas.
extern uint32_t TileOffset;

// Per row 0-199, one side of the triangle: the destination position (OverlayRows entry plus
// column) and the texture coordinates. Side A runs from vertex 0 over vertex 1 to vertex 2, side
// B straight from vertex 0 to vertex 2. A call overwrites only the rows its edges cover.
struct EdgeRows {
    int32_t position[200];
    int32_t u[200];
    int32_t v[200];
};
extern EdgeRows EdgeRowTables[2];

// Sorts TriangleInput by row (ties by column) in place and draws it, clipped to the overlay.
void DrawTexturedTriangle();

} // namespace orv
