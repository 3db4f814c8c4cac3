/*
 * Checks how many panel copies DrawPanelTunnel draws, where the first two land and what state it
 * leaves behind. The tunnel angles, start depth and count go in as globals; the last copy's
 * corners and offsets, and the depth after it, are read back from globals too.
 */
#include "geometry/PanelTunnel.h"

#include "geometry/Transform.h"

#include "RasteriserTestSupport.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ClearScreen;

class PanelTunnelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ClearScreen();
        TunnelAngleX = TunnelAngleY = TunnelAngleZ = 0;
    }
    // Copies drawn: DepthOffset has moved 50 on per copy.
    int32_t Copies(int32_t start, uint32_t count) {
        // Start and count must be set before the call. The difference in depth is then divided by
        // the 50 that each copy moves.
        TunnelStartDepth = start;
        TunnelCount = count;
        DrawPanelTunnel();
        return (start - DepthOffset) / 50;
    }
};

TEST_F(PanelTunnelTest, CopyCounts) {
    // A copy is drawn down to depth -350: from 4000 that allows 88, the last at 4000 - 87 * 50 =
    // -350. A start of -351 draws none, while a count of 0 still draws one.
    const struct {
        int32_t start;
        uint32_t count;
        int32_t copies;
    } cases[] = {{4000, 0, 1}, {4000, 1, 1}, {4000, 2, 2},   {4000, 127, 88},
                 {-351, 5, 0}, {-300, 2, 2}, {-300, 127, 2}, {-350, 0, 1}};
    for (const auto& c : cases) {
        SetUp();
        EXPECT_EQ(Copies(c.start, c.count), c.copies) << c.start << " x " << c.count;
    }
    ClearScreen();
    Copies(-351, 5);
    EXPECT_TRUE(std::all_of(std::begin(OverlayLayer), std::end(OverlayLayer),
                            [](uint8_t level) { return level == 0; }));
}

TEST_F(PanelTunnelTest, FirstTwoCopiesCorners) {
    // The corner arrays hold the last copy drawn, so a count of 2 shows the second copy and not
    // the first.
    const struct {
        uint32_t count;
        int32_t x[4], y[4];
        int32_t offsetX, offsetY;
    } cases[] = {
        {1, {149, 150, 150, 149}, {173, 173, 156, 156}, 0, 64},
        {2, {147, 148, 155, 154}, {167, 167, 152, 151}, 1, 63},
    };
    for (const auto& c : cases) {
        SetUp();
        Copies(4000, c.count);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(CornerScreenX[i], c.x[i]) << "copy " << c.count << " corner " << i;
            EXPECT_EQ(CornerScreenY[i], c.y[i]) << "copy " << c.count << " corner " << i;
        }
        EXPECT_EQ(ScreenOffsetX, c.offsetX);
        EXPECT_EQ(ScreenOffsetY, c.offsetY);
    }
}

TEST_F(PanelTunnelTest, AnglesComeBackAndPanelsLightEachOtherUp) {
    TunnelAngleX = 250;
    TunnelAngleY = 1;
    TunnelAngleZ = 255;
    Copies(4000, 127);
    // After 88 copies the working angles must equal the tunnel's starting angles again, so that a
    // later call begins from the same pose.
    EXPECT_EQ(AngleX, 250);
    EXPECT_EQ(AngleY, 1);
    EXPECT_EQ(AngleZ, 255);
    const auto brightest = *std::max_element(std::begin(OverlayLayer), std::end(OverlayLayer));
    EXPECT_EQ(brightest, 63) << "overlapping panels saturate";
    // Each layer adds 8, so seven give 56 and an eighth would make 64, which is clamped to 63.
    // Other levels would mean a different amount had been added.
    EXPECT_TRUE(std::all_of(std::begin(OverlayLayer), std::end(OverlayLayer),
                            [](uint8_t level) { return level % 8 == 0 || level == 63; }));
}

} // namespace
} // namespace orv
