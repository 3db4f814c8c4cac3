/*
 * Checks how the warp places its texture square, derives its steps and adds texels to the frame or
 * the overlay. Zoom, shift and angle go through SetWarpCorners into WarpCorners, from which the
 * pixel and row steps are derived. All of these are globals, so the corners must be set before a
 * warp is run. The warps add to existing levels, so the tests refill the target between runs.
 */
#include "effects/Warp.h"

#include "geometry/Transform.h"
#include "resources/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv {

// This stands outside the unnamed namespace so that GoogleTest finds it by argument-dependent
// lookup when it prints a corner.
std::ostream& operator<<(std::ostream& out, const WarpCorner& c) {
    return out << "(" << c.x << ", " << c.y << ")";
}

namespace {

constexpr uint32_t MapPlane = 65536;

int32_t FloorDiv(int32_t a, int32_t b) {
    // C++ division truncates toward zero, so one is taken off when there is a remainder and the
    // signs differ: -230 / 256 is 0 but the floor is -1. An exact -256 / 256 stays -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

class WarpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill(std::begin(RgbFrame), std::end(RgbFrame), 0);
        std::fill(std::begin(OverlayLayer), std::end(OverlayLayer), 0);
        WarpThreshold = 0;
    }
    void Corners(uint32_t zoom, uint32_t shift, int32_t angle) {
        WarpZoom = zoom;
        WarpShift = shift;
        AngleZ = angle;
        SetWarpCorners();
    }
};

TEST_F(WarpTest, CornersAndStepsOfTheWorkedSquares) {
    // The half side is the shifted sine minus 16, and y is moved by -30: 80 - 16 = 64 gives y from
    // -94 to 34. The pixel step runs from corner 1 to corner 0 over 320 pixels, 128 * 256 / 320 =
    // 102. The row step runs from corner 0 to corner 2, and 128 * 256 / 150 gives the expected
    // 218.
    const struct {
        uint32_t zoom, shift;
        int32_t angle;
        WarpCorner c0, c1, c2;
        int16_t hu, hv, ru, rv;
    } cases[] = {
        // SinTable[13] = 642: 642 >> 3 = 80, half side 64
        {13, 3, 0, {64, -94}, {-64, -94}, {64, 34}, 102, 0, 0, 218},
        // a quarter turn takes (x, y) to (-y, x)
        {13, 3, 64, {94, 64}, {94, -64}, {-34, 64}, 0, 102, -218, 0},
        // SinTable[192] = -2048: half side -144 mirrors the square; steps truncate toward zero
        {192, 4, 0, {-144, 114}, {144, 114}, {-144, -174}, -230, 0, 0, -491},
        // SinTable[0] = 0: half side -16, a small mirrored square
        {0, 4, 0, {-16, -14}, {16, -14}, {-16, -46}, -25, 0, 0, -54},
    };
    for (const auto& c : cases) {
        Corners(c.zoom, c.shift, c.angle);
        EXPECT_EQ(WarpCorners[0], c.c0) << c.zoom << "/" << c.angle;
        EXPECT_EQ(WarpCorners[1], c.c1) << c.zoom << "/" << c.angle;
        EXPECT_EQ(WarpCorners[2], c.c2) << c.zoom << "/" << c.angle;
        ComputeWarpSteps(320);
        EXPECT_EQ(WarpPixelStepU, c.hu);
        EXPECT_EQ(WarpPixelStepV, c.hv);
        EXPECT_EQ(WarpRowStepU, c.ru);
        EXPECT_EQ(WarpRowStepV, c.rv);
    }
}

// A light map whose red, green and blue levels spell out the texel's (u, v), so that the frame
// shows which texel each pixel read.
std::vector<uint8_t> CoordinateMap() {
    std::vector<uint8_t> map(3 * MapPlane);
    for (uint32_t t = 0; t < MapPlane; ++t) {
        const uint32_t u = t & 255;
        const uint32_t v = t >> 8;
        map[t] = u & 63;
        map[MapPlane + t] = v & 63;
        // The two top bits of u and v share the blue level, which stays at 15 or less. Texel (191,
        // 34) reads as red 63, green 34, blue 2.
        map[2 * MapPlane + t] = static_cast<uint8_t>((u >> 6) | (v >> 6) << 2);
    }
    return map;
}

TEST_F(WarpTest, WalkRestartsEveryRowFromTheWholeRowStart) {
    const auto map = CoordinateMap();
    for (const int32_t angle : {0, 32, 100, 200}) {
        // The warp adds to the frame, so levels from the previous angle would spoil the reading.
        SetUp();
        Corners(13, 3, angle);
        WarpAddRgb(map.data());
        // Row r starts at the whole part of c1 + 128 + r * row step; pixel k adds
        // floor(k * pixel step / 256) to it.
        for (int32_t row = 0; row < 132; ++row) {
            // The steps used here are the values that the calls above left in the globals; the
            // test does not compute them itself. Flooring keeps the whole part right when a step
            // is negative.
            const int32_t startU =
                FloorDiv(((WarpCorners[1].x + 128) & 255) * 256 + row * WarpRowStepU, 256);
            const int32_t startV =
                FloorDiv(((WarpCorners[1].y + 128) & 255) * 256 + row * WarpRowStepV, 256);
            for (int32_t k = 0; k < 320; ++k) {
                // The mask wraps the walk around the 256-texel map, also for negative sums.
                const uint32_t u = (startU + FloorDiv(k * WarpPixelStepU, 256)) & 255;
                const uint32_t v = (startV + FloorDiv(k * WarpPixelStepV, 256)) & 255;
                const uint32_t p = row * 320 + k;
                ASSERT_EQ(RgbFrame[p], u & 63) << angle << " row " << row << " col " << k;
                ASSERT_EQ(RgbFrame[RgbPlaneStride + p], v & 63) << angle << " " << row << " " << k;
                ASSERT_EQ(RgbFrame[2 * RgbPlaneStride + p], (u >> 6) | (v >> 6) << 2);
            }
        }
    }
    // The worked square: the walk starts at texel (64, 34) and a row ends 127 texels on.
    SetUp();
    // Corner 1 is (-64, -94), so adding 128 gives the start (64, 34). The last pixel has moved
    // floor(319 * 102 / 256) = 127 texels, to u = 191.
    Corners(13, 3, 0);
    WarpAddRgb(map.data());
    EXPECT_EQ(RgbFrame[0], 64 & 63);
    EXPECT_EQ(RgbFrame[2 * RgbPlaneStride], 1);
    EXPECT_EQ(RgbFrame[RgbPlaneStride], 34);
    EXPECT_EQ(RgbFrame[319], (64 + 127) & 63);
    EXPECT_EQ(RgbFrame[2 * RgbPlaneStride + 319], 2);
    EXPECT_TRUE(std::all_of(RgbFrame + 132 * 320, RgbFrame + RgbPlaneStride, [](uint8_t level) {
        return level == 0;
    })) << "row 132 is never touched";
}

TEST_F(WarpTest, GreyAddsAQuarterToEveryChannelAndSaturates) {
    // A single plane is enough, because the grey warp uses the same texel for all three channels.
    // 255 >> 2 is 63, and 2 + 63 is clamped to 63.
    std::vector<uint8_t> map(MapPlane, 255);
    Corners(13, 3, 0);
    std::fill(RgbFrame, RgbFrame + 3 * RgbPlaneStride, 2);
    WarpAddGrey(map.data());
    EXPECT_EQ(RgbFrame[0], 63);
    EXPECT_EQ(RgbFrame[2 * RgbPlaneStride + 131 * 320 + 319], 63);
    EXPECT_EQ(RgbFrame[132 * 320], 2);

    // 23 >> 2 drops the remainder and gives 5, so 2 becomes 7.
    std::fill(map.begin(), map.end(), 23);
    std::fill(RgbFrame, RgbFrame + 3 * RgbPlaneStride, 2);
    WarpAddGrey(map.data());
    EXPECT_EQ(RgbFrame[RgbPlaneStride + 500], 7);
}

TEST_F(WarpTest, OverlayAddsOnlyTexelsAboveTheThreshold) {
    // The difference is taken as a byte and counts when it is below 128. 30 - 20 adds 10; 10 - 20
    // wraps to 246 and adds nothing; 147 - 20 = 127 still counts and saturates.
    const struct {
        uint8_t texel, threshold, before, after;
    } cases[] = {
        {0, 0, 5, 5},   {127, 0, 0, 63}, {128, 0, 5, 5},  {255, 0, 5, 5},   {30, 20, 5, 15},
        {10, 20, 5, 5}, {20, 20, 5, 5},  {60, 0, 10, 63}, {147, 20, 0, 63}, // 127 above the
                                                                            // threshold still
                                                                            // counts
    };
    // One square serves all cases, since a uniform map makes the choice of texel irrelevant.
    Corners(13, 3, 0);
    for (const auto& c : cases) {
        std::vector<uint8_t> map(MapPlane, c.texel);
        std::fill(std::begin(OverlayLayer), std::end(OverlayLayer), c.before);
        WarpThreshold = c.threshold;
        WarpAddOverlay(map.data());
        EXPECT_EQ(OverlayLayer[0], c.after) << int{c.texel} << " - " << int{c.threshold};
        EXPECT_EQ(OverlayLayer[199 * 320 + 319], c.after) << "all 200 rows";
    }
}

} // namespace
} // namespace orv
