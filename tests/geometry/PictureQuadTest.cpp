/*
 * Checks the projection, texturing and tile choice of the picture quads. Angles, depth, screen
 * offsets and TileOffset go in as globals, and a quad comes out as corner positions and as overlay
 * pixels taken from TileAtlas. The pair routines load those working globals from the numbered Quad
 * settings for one quad after the other, so what remains after a call belongs to the second quad.
 */
#include "geometry/PictureQuad.h"

#include "geometry/TexturedTriangle.h"
#include "geometry/Transform.h"

#include "RasteriserTestSupport.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ClearScreen;
using test::Pixel;
using test::RowExtent;

// Tile t holds level 10 (t + 1), except for a marker 60 + t in its top-left 10x10 texels.
void FillAtlasWithMarkedTiles() {
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            // The 320 by 200 atlas holds two rows of two 160 by 100 tiles. Texel (165, 5) is in
            // tile 1's marker and holds 61; (170, 5) is just past it and holds 20.
            const uint32_t tile = (y / 100) * 2 + x / 160;
            const bool corner = x % 160 < 10 && y % 100 < 10;
            TileAtlas[y * 320 + x] = static_cast<uint8_t>(corner ? 60 + tile : 10 * (tile + 1));
        }
    }
}

class PictureQuadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearScreen();
        FillAtlasWithMarkedTiles();
        // Both the numbered settings and the working globals are reset, since a pair routine
        // leaves the second quad's values behind. DepthOffset is not reset here, so tests that
        // draw a single quad set it themselves.
        QuadAngleX1 = QuadAngleY1 = QuadAngleZ1 = QuadAngleX2 = QuadAngleY2 = QuadAngleZ2 = 0;
        QuadOffsetX1 = QuadOffsetX2 = QuadOffsetY1 = QuadOffsetY2 = 0;
        QuadDepth1 = QuadDepth2 = 0;
        AngleX = AngleY = AngleZ = 0;
        ScreenOffsetX = ScreenOffsetY = 0;
        TileOffset = TileOffsetTopLeft;
    }
};

TEST_F(PictureQuadTest, UprightCornersProjectNearerLarger) {
    // Smaller depths are nearer: the picture spans columns 139 to 182 at depth 100 and 130 to 191
    // at -100.
    const struct {
        int32_t depth;
        int32_t left, right, top, bottom;
    } cases[] = {{100, 139, 182, 64, 137}, {-100, 130, 191, 49, 152}, {0, 135, 186, 58, 143}};
    for (const auto& c : cases) {
        SetUp();
        DepthOffset = c.depth;
        DrawPictureQuad();
        // Corners run clockwise from the top left.
        const int32_t xs[4] = {c.left, c.right, c.right, c.left};
        const int32_t ys[4] = {c.top, c.top, c.bottom, c.bottom};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(CornerScreenX[i], xs[i]) << "depth " << c.depth << " corner " << i;
            EXPECT_EQ(CornerScreenY[i], ys[i]) << "depth " << c.depth << " corner " << i;
        }
        // The picture fills its rectangle, corner rows and columns included.
        EXPECT_EQ(RowExtent(c.top).first, c.left);
        EXPECT_EQ(RowExtent(c.top).last, c.right);
        EXPECT_EQ(RowExtent(c.bottom).first, c.left);
        EXPECT_FALSE(RowExtent(c.bottom + 1).Drawn());
        EXPECT_EQ(Pixel(c.left, c.top), 60) << "texel (0, 0) at the top left";
        EXPECT_EQ(Pixel(c.right, c.bottom), 10);
    }
}

TEST_F(PictureQuadTest, QuarterTurnAboutXIsEdgeOnAndDrawsNothing) {
    // Angles count 256 to a full turn, so 64 is a quarter.
    QuadAngleX1 = QuadAngleX2 = 64;
    QuadOffsetY1 = 9;
    QuadOffsetY2 = 5;
    QuadDepth1 = 100;
    DrawBottomTileQuads(); // the corners left behind are the second quad's
    // All four corners share one row, which gives the quad no height to fill. Row 106 carries the
    // second quad's offset of 5, not the first one's 9.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CornerScreenY[i], 106) << i;
    EXPECT_TRUE(std::all_of(std::begin(OverlayLayer), std::end(OverlayLayer),
                            [](uint8_t level) { return level == 0; }));
}

TEST_F(PictureQuadTest, HalfTurnAboutZPutsTheFirstTexelLowerRight) {
    AngleZ = 128;
    DepthOffset = 100;
    DrawPictureQuad();
    // The scan keeps the last marker pixel it meets, the one furthest right on the lowest marker
    // row.
    int32_t markerRow = -1, markerColumn = -1;
    for (int32_t i = 0; i < 64000; ++i) {
        if (OverlayLayer[i] == 60) markerRow = i / 320, markerColumn = i % 320;
    }
    EXPECT_GT(markerRow, 130);
    EXPECT_GT(markerColumn, 175);
    EXPECT_EQ(Pixel(160, 100), 10);
}

TEST_F(PictureQuadTest, PairRoutinesTakeTheirTilesDepthsAndOffsets) {
    // The extents are the upright projections moved by the offsets. At depth -100 the first quad
    // spans 130 - 80 = 50 to 191 - 80 = 111. The fixed routine gives it 139 - 80 = 59 to 182 - 80
    // = 102, which is depth 100, whatever QuadDepth1 says.
    const struct {
        const char* name;
        void (*draw)();
        uint8_t firstLevel, secondLevel;          // the tiles' plain levels
        int32_t firstLeft, firstRight, secondTop; // extents of the two quads
        uint32_t lastTile;
        int32_t lastDepth, lastOffsetY;
    } cases[] = {
        {"top fixed", DrawTopTileQuadsFixed, 10, 20, 59, 102, 49 + 3, TileOffsetTopRight, -100, 3},
        {"bottom", DrawBottomTileQuads, 30, 40, 50, 111, 64 + 3, TileOffsetBottomRight, 100, 3},
        {"top", DrawTopTileQuads, 10, 20, 50, 111, 64 - 9, TileOffsetTopRight, 100, -9},
    };
    for (const auto& c : cases) {
        SetUp();
        QuadOffsetX1 = -80;
        QuadOffsetX2 = 80;
        QuadOffsetY2 = 3;
        // These are the reverse of the depths that the fixed routine uses, so the results tell the
        // two sources apart.
        QuadDepth1 = -100;
        QuadDepth2 = 100;
        QuadAngleZ2 = 2; // a little turn that the second quad alone takes
        // Only DrawTopTileQuads keeps this value; the other two replace it with QuadOffsetY2, as
        // the expected 3 and -9 show.
        ScreenOffsetY = -9;
        c.draw();
        EXPECT_EQ(Pixel(80, 100), c.firstLevel) << c.name;
        EXPECT_EQ(Pixel(240, 100), c.secondLevel) << c.name;
        // RowExtent would report the second quad's right end, so the first quad's end is found by
        // walking to the gap between them.
        int32_t firstRight = c.firstLeft;
        while (Pixel(firstRight + 1, 100) != 0) ++firstRight;
        EXPECT_EQ(RowExtent(100).first, c.firstLeft) << c.name;
        EXPECT_EQ(firstRight, c.firstRight) << c.name;
        EXPECT_EQ(TileOffset, c.lastTile) << c.name;
        EXPECT_EQ(DepthOffset, c.lastDepth) << c.name;
        EXPECT_EQ(ScreenOffsetX, 80) << c.name;
        EXPECT_EQ(ScreenOffsetY, c.lastOffsetY) << c.name;
        EXPECT_EQ(AngleZ, 2) << c.name;
        // 200 means that nothing was found in the column, which lies far outside the tolerance
        // below.
        int32_t top = 200;
        for (int32_t r = 0; r < 200 && top == 200; ++r) {
            if (Pixel(240, r) != 0) top = r;
        }
        // The second quad's turn of 2 tilts its top edge slightly, so one row of difference is
        // allowed.
        EXPECT_NEAR(top, c.secondTop, 1) << c.name;
    }
}

TEST_F(PictureQuadTest, QuadOffTheScreenLeavesTheOtherAlone) {
    QuadOffsetX2 = 40;
    // The first quad is pushed off the right side here and off the left side below: at the fixed
    // depth, columns 139 to 182 move to -61 to -18.
    QuadOffsetX1 = 1000;
    DrawTopTileQuadsFixed();
    std::vector<uint8_t> alone(std::begin(OverlayLayer), std::end(OverlayLayer));
    ClearScreen();
    QuadOffsetX1 = -200;
    DrawTopTileQuadsFixed();
    EXPECT_TRUE(std::equal(alone.begin(), alone.end(), OverlayLayer));
    // Two blank pictures would also be equal, so this makes sure that the second quad was drawn.
    EXPECT_FALSE(std::all_of(alone.begin(), alone.end(), [](uint8_t l) { return l == 0; }));
}

} // namespace
} // namespace orv
