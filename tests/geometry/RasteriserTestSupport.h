// Shared set-up of the rasteriser tests: a clean overlay, row table and atlas.
#pragma once

#include "geometry/TriangleInput.h"
#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace orv::test {

struct ScreenVertex {
    int32_t x, y, u = 0, v = 0;
};

inline void SetTriangle(ScreenVertex a, ScreenVertex b, ScreenVertex c) {
    const ScreenVertex vertices[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        TriangleInput.X[i] = vertices[i].x;
        TriangleInput.Y[i] = vertices[i].y;
        TriangleInput.U[i] = vertices[i].u;
        TriangleInput.V[i] = vertices[i].v;
    }
}

inline void ClearScreen(uint8_t level = 0) {
    BuildOverlayRows();
    std::fill(std::begin(OverlayLayer), std::end(OverlayLayer), level);
}

inline uint8_t Pixel(int32_t column, int32_t row) {
    return OverlayLayer[row * 320 + column];
}

struct Extent {
    int32_t first = 1, last = 0;
    bool Drawn() const { return first <= last; }
};

// First and last column of the row whose byte differs from `background`; (1, 0) when none.
inline Extent RowExtent(int32_t row, uint8_t background = 0) {
    int32_t first = 1, last = 0;
    for (int32_t x = 0; x < 320; ++x) {
        if (Pixel(x, row) != background) {
            if (first > last) first = x;
            last = x;
        }
    }
    return {first, last};
}

} // namespace orv::test
