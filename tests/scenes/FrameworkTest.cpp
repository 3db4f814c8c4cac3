// The stepping rules every scene is built from: rate accumulators, clamps and travel.
#include "scenes/SceneFramework.h"

#include "effects/Blend.h"
#include "geometry/PictureQuad.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Three ticks add up to 360 = 256 + 104: the third one carries and leaves 104 in the accumulator.
TEST(PaceTest, RateOf120FirstCarriesOnTheThirdTick) {
    uint8_t pace = 0;
    EXPECT_EQ(Pace(pace, 120), 0);
    EXPECT_EQ(Pace(pace, 120), 0);
    EXPECT_EQ(Pace(pace, 120), 1);
    EXPECT_EQ(pace, 104);
}

// 256 ticks add 256 * rate, which is exactly `rate` carries with no remainder, so the starting
// phase comes back. From 255 at rate 40 the sum is 10240 + 255: 40 carries and 255 left.
TEST(PaceTest, EveryRateCarriesExactlyItsCountIn256TicksFromAnyPhase) {
    for (const uint8_t rate : {1, 40, 50, 100, 110, 120, 140, 150, 190, 255}) {
        for (const uint8_t start : {0, 1, 128, 255}) {
            uint8_t pace = start;
            uint32_t carries = 0;
            for (int tick = 0; tick < 256; ++tick) carries += Pace(pace, rate);
            EXPECT_EQ(carries, rate) << "rate " << int{rate} << " from " << int{start};
            EXPECT_EQ(pace, start) << "a full cycle returns to the same phase";
        }
    }
}

// Keeps the shared variables these steps move as the show starts them, for the tests that follow.
class SharedStepTest : public ::testing::Test {
  protected:
    void TearDown() override {
        BlendPos = 32;
        QuadAngleX1 = QuadAngleY1 = QuadAngleZ2 = 0;
    }
};

TEST_F(SharedStepTest, BlendPosStaysWithin0To63) {
    BlendPos = 62;
    RaiseBlendPos(2);
    EXPECT_EQ(BlendPos, 63);
    RaiseBlendPos(2);
    EXPECT_EQ(BlendPos, 63);
    BlendPos = 1;
    LowerBlendPos(2);
    EXPECT_EQ(BlendPos, 0);
    LowerBlendPos(2);
    EXPECT_EQ(BlendPos, 0);
    // Away from both ends the whole step is taken; above, 62 + 2 and 1 - 2 are cut to 63 and 0.
    BlendPos = 30;
    RaiseBlendPos(2);
    EXPECT_EQ(BlendPos, 32);
}

// From 70 in steps of 2 the target is reached on the fifth tick, and the other five must not move
// it. Downwards, 10 reaches 0 on the second tick of three.
TEST(TravelTest, StopsOnItsTargetAndStaysThere) {
    int32_t position = 70;
    for (int tick = 0; tick < 10; ++tick) Travel(position, 2, 80);
    EXPECT_EQ(position, 80);
    position = 10;
    for (int tick = 0; tick < 3; ++tick) Travel(position, -5, 0);
    EXPECT_EQ(position, 0);
}

// A turn has 256 steps. This spin moves the three angles by -2, +3 and -2, so 0 becomes 254, 255
// becomes 2 and 1 becomes 255.
TEST_F(SharedStepTest, AnglesWrapAroundTheTurn) {
    QuadAngleX1 = 0;
    QuadAngleY1 = 255;
    QuadAngleZ2 = 1;
    SpinQuads(QuadSpinC);
    EXPECT_EQ(QuadAngleX1, 254);
    EXPECT_EQ(QuadAngleY1, 2);
    EXPECT_EQ(QuadAngleZ2, 255);
}

} // namespace
} // namespace orv
