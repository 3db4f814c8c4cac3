#include "geometry/TexturedTriangle.h"

#include "RasteriserTestSupport.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ClearScreen;
using test::Pixel;
using test::RowExtent;
using test::SetTriangle;

class TexturedTriangleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearScreen();
        // Texel (u, v) of the top-left tile holds u + 1 on row 0 and 7 elsewhere.
        std::fill(std::begin(TileAtlas), std::end(TileAtlas), 7);
        for (uint32_t u = 0; u < 160; ++u) TileAtlas[u] = static_cast<uint8_t>(u + 1);
        TileOffset = TileOffsetTopLeft;
    }
};

TEST_F(TexturedTriangleTest, SortsByRowThenColumn) {
    const struct {
        const char* name;
        test::ScreenVertex a, b, c;
        int32_t x[3], y[3];
    } cases[] = {
        {"flat top", {50, 10}, {20, 10}, {30, 40}, {20, 50, 30}, {10, 10, 40}},
        {"flat bottom", {30, 5}, {60, 40}, {20, 40}, {30, 20, 60}, {5, 40, 40}},
        {"reversed", {1, 30}, {2, 20}, {3, 10}, {3, 2, 1}, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        SetTriangle(c.a, c.b, c.c);
        TriangleInput.U[0] = 11; // the texture coordinates travel with their vertex
        const int32_t firstX = TriangleInput.X[0];
        DrawTexturedTriangle();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(TriangleInput.X[i], c.x[i]) << c.name << " " << i;
            EXPECT_EQ(TriangleInput.Y[i], c.y[i]) << c.name << " " << i;
            EXPECT_EQ(TriangleInput.U[i], TriangleInput.X[i] == firstX ? 11 : 0) << c.name;
        }
    }
}

TEST_F(TexturedTriangleTest, RightTriangleCoversBothEndsOfEveryRow) {
    SetTriangle({10, 10, 0, 1}, {20, 20, 0, 1}, {10, 20, 0, 1});
    DrawTexturedTriangle();
    for (int32_t r = 0; r < 200; ++r) {
        const auto [first, last] = RowExtent(r);
        if (r < 10 || r > 20) {
            EXPECT_GT(first, last) << "row " << r;
        } else {
            EXPECT_EQ(first, 10) << "row " << r;
            EXPECT_EQ(last, r) << "row " << r;
        }
    }
    // Side A's row 20 holds vertex 1 (10, 20); the flat edge 1 -> 2 was skipped.
    EXPECT_EQ(EdgeRowTables[0].position[20], 20 * 320 + 10);
    EXPECT_EQ(EdgeRowTables[1].position[20], 20 * 320 + 20);
}

TEST_F(TexturedTriangleTest, LeftClipAdvancesTheTextureWithFreshFractions) {
    // Row 10 spans columns -5..314 and u 0..159 along texture row 0: N = 320, step 127.
    SetTriangle({-5, 10, 0, 0}, {314, 10, 159, 0}, {-5, 20, 0, 99});
    DrawTexturedTriangle();
    for (int32_t k = 0; k < 315; ++k) {
        const int32_t u = 5 * 127 / 256 + k * 127 / 256;
        ASSERT_EQ(Pixel(k, 10), u + 1) << "column " << k;
    }
    for (int32_t k = 315; k < 320; ++k) EXPECT_EQ(Pixel(k, 10), 0) << k;
    // The last pixel of a full span stops short of the end texel.
    EXPECT_EQ(Pixel(314, 10), 5 * 127 / 256 + 314 * 127 / 256 + 1);
    EXPECT_LT(Pixel(314, 10), 160);
}

TEST_F(TexturedTriangleTest, SpansWalkTheTextureBackwardsWithCarriedFractions) {
    // Every texel of the top-left tile different and not transparent.
    for (uint32_t v = 0; v < 100; ++v)
        for (uint32_t u = 0; u < 160; ++u)
            TileAtlas[v * 320 + u] = static_cast<uint8_t>(1 + (u * 7 + v * 13) % 250);
    // Row 10 spans columns 0..300 from (u, v) = (150, 90) back to (3, 2): N = 301, the steps
    // -37632 / 301 and -22528 / 301, whose fractions carry into whole texels as the walk goes.
    SetTriangle({0, 10, 150, 90}, {300, 10, 3, 2}, {0, 20, 150, 90});
    DrawTexturedTriangle();
    int32_t u = 150, v = 90;
    uint32_t uFraction = 0, vFraction = 0;
    for (int32_t k = 0; k <= 300; ++k) {
        ASSERT_EQ(Pixel(k, 10), TileAtlas[v * 320 + u]) << "column " << k;
        uFraction += 125;
        vFraction += 74;
        u -= static_cast<int32_t>(uFraction >> 8);
        v -= static_cast<int32_t>(vFraction >> 8);
        uFraction &= 255;
        vFraction &= 255;
    }
}

TEST_F(TexturedTriangleTest, TransparentTexelsKeepTheOverlay) {
    ClearScreen(40);
    std::fill(std::begin(TileAtlas), std::end(TileAtlas), 0);
    TileAtlas[TileOffsetBottomRight] = 63;
    TileOffset = TileOffsetBottomRight;
    SetTriangle({0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0});
    DrawTexturedTriangle();
    EXPECT_EQ(Pixel(50, 20), 63);
    SetTriangle({0, 0, 159, 99}, {100, 0, 159, 99}, {0, 100, 159, 99});
    TileAtlas[TileOffsetBottomRight] = 0;
    ClearScreen(40);
    DrawTexturedTriangle();
    EXPECT_TRUE(std::all_of(std::begin(OverlayLayer), std::end(OverlayLayer),
                            [](uint8_t level) { return level == 40; }));
}

TEST_F(TexturedTriangleTest, RowsOutsideTheRasterAreClipped) {
    const struct {
        const char* name;
        test::ScreenVertex a, b, c;
        int32_t firstRow, lastRow; // firstRow > lastRow: nothing drawn
    } cases[] = {
        {"below", {10, 200}, {50, 210}, {10, 260}, 1, 0},
        {"above", {10, -40}, {50, -30}, {10, -1}, 1, 0},
        {"through", {10, -50}, {300, 100}, {10, 250}, 0, 199},
        {"left", {-100, 10}, {-1, 50}, {-90, 90}, 1, 0},
        {"right", {320, 10}, {400, 50}, {330, 90}, 1, 0},
        {"one row", {10, 50}, {100, 50}, {200, 50}, 1, 0},
        {"ends on row 0", {10, -30}, {100, 0}, {200, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        ClearScreen();
        // Leave a wide span in the edge tables: a degenerate triangle must not draw it.
        SetTriangle({0, 0}, {319, 0}, {0, 199});
        DrawTexturedTriangle();
        ClearScreen();
        SetTriangle(c.a, c.b, c.c);
        DrawTexturedTriangle();
        for (int32_t r = 0; r < 200; ++r) {
            const auto [first, last] = RowExtent(r);
            EXPECT_EQ(first <= last, r >= c.firstRow && r <= c.lastRow) << c.name << " row " << r;
        }
    }
}

} // namespace
} // namespace orv
