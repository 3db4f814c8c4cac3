// The screen-space triangle handed to both rasterisers: each caller fills it before every call.
#pragma once

#include <cstdint>

namespace orv {

struct TriangleVertices {
    int32_t X[3]; // screen columns, may lie outside 0-319
    int32_t Y[3]; // screen rows, may lie outside 0-199
    int32_t U[3]; // texture column inside the tile, 0-159 (textured triangles only)
    int32_t V[3]; // texture row inside the tile, 0-99 (textured triangles only)
};

extern TriangleVertices TriangleInput;

} // namespace orv
