// Random triangles, near the raster and far off it, at both rasterisers: nothing may be written
// outside the overlay or outside the triangle's clipped bounding box, and a textured triangle may
// only show texels of its own tile. Run under AddressSanitizer this also guards every read.
#include "geometry/BrightenTriangle.h"
#include "geometry/TexturedTriangle.h"

#include "RasteriserTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

using test::ClearScreen;

constexpr uint8_t Sentinel = 0xA5;

struct Box {
    int32_t left, top, right, bottom;
};

class RandomTriangles {
  public:
    explicit RandomTriangles(uint32_t seed) : random_(seed) {}

    // Mostly near the raster, sometimes far off it (differences stay below 2^22).
    int32_t Coordinate(int32_t nearLow, int32_t nearHigh, int32_t far) {
        if (Pick(0, 3) == 0) return Pick(-far, far);
        return Pick(nearLow, nearHigh);
    }
    int32_t Pick(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random_);
    }

    Box Next(int32_t farRows) {
        Box box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int i = 0; i < 3; ++i) {
            TriangleInput.X[i] = Coordinate(-400, 720, 1 << 21);
            TriangleInput.Y[i] = Coordinate(-300, 500, farRows);
            TriangleInput.U[i] = Pick(0, 159);
            TriangleInput.V[i] = Pick(0, 99);
            box.left = std::min(box.left, TriangleInput.X[i]);
            box.right = std::max(box.right, TriangleInput.X[i]);
            box.top = std::min(box.top, TriangleInput.Y[i]);
            box.bottom = std::max(box.bottom, TriangleInput.Y[i]);
        }
        return box;
    }

  private:
    std::mt19937 random_;
};

bool Inside(const Box& box, int32_t x, int32_t y) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// Each tile's texels carry its number in the top two bits of a level 1-63: tile t shows
// levels 16t + 1 .. 16t + 15, so a texel read from another tile would show.
void FillAtlasByTile() {
    std::mt19937 random(7);
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            const uint32_t tile = (y / 100) * 2 + x / 160;
            const uint32_t value = random() % 16;
            TileAtlas[y * 320 + x] = static_cast<uint8_t>(value == 0 ? 0 : tile * 16 + value);
        }
    }
}

TEST(RasteriserProperty, TexturedTrianglesStayInsideOverlayBoxAndTile) {
    FillAtlasByTile();
    RandomTriangles triangles(1);
    std::fill(std::begin(RgbFrame), std::end(RgbFrame), Sentinel);
    const uint32_t tiles[] = {TileOffsetTopLeft, TileOffsetTopRight, TileOffsetBottomLeft,
                              TileOffsetBottomRight};
    for (int n = 0; n < 4000; ++n) {
        ClearScreen();
        const uint32_t tile = static_cast<uint32_t>(triangles.Pick(0, 3));
        TileOffset = tiles[tile];
        const Box box = triangles.Next(1 << 21);
        DrawTexturedTriangle();
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                const uint8_t level = OverlayLayer[y * 320 + x];
                if (level == 0) continue;
                ASSERT_TRUE(Inside(box, x, y)) << "triangle " << n << " at " << x << ", " << y;
                ASSERT_EQ(level / 16, tile) << "triangle " << n << " read another tile";
            }
        }
    }
    EXPECT_TRUE(std::all_of(std::begin(RgbFrame), std::end(RgbFrame),
                            [](uint8_t b) { return b == Sentinel; }));
}

TEST(RasteriserProperty, BrightenedTrianglesStayInsideOverlayAndBox) {
    RandomTriangles triangles(2);
    std::fill(std::begin(RgbFrame), std::end(RgbFrame), Sentinel);
    for (int n = 0; n < 4000; ++n) {
        ClearScreen();
        const Box box = triangles.Next(1999999);
        BrightenTriangle();
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                const uint8_t level = OverlayLayer[y * 320 + x];
                if (level == 0) continue;
                ASSERT_EQ(level, 8) << "triangle " << n;
                ASSERT_TRUE(Inside(box, x, y)) << "triangle " << n << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(std::all_of(std::begin(RgbFrame), std::end(RgbFrame),
                            [](uint8_t b) { return b == Sentinel; }));
}

} // namespace
} // namespace orv
