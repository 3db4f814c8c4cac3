// The screen-space triangle handed to both rasterisers: each caller fills it before every call.
#pragma once

#include <cstdint>

namespace orv {

// The fields keep the record's own names (X0-X2, Y0-Y2, U0-U2, V0-V2).
// NOLINTBEGIN(readability-identifier-naming)
struct TriangleVertices {
    int32_t X[3]; // screen columns, may lie outside 0-319
    int32_t Y[3]; // screen rows, may lie outside 0-199
    int32_t U[3]; // texture column inside the tile, 0-159 (textured triangles only)
    int32_t V[3]; // texture row inside the tile, 0-99 (textured triangles only)
};
// NOLINTEND(readability-identifier-naming)

extern TriangleVertices TriangleInput;

} // namespace orv
