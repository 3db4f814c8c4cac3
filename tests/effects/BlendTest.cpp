/*
 * Checks the level arithmetic behind fades and trails, first in its lookup tables and then on
 * whole frames. The blend table is held against a formula worked out here, and the crossfade is
 * then held against that table, so an error in the table shows up in its own test. The table is
 * built once for the suite, while the work buffers and RgbFrame are set up afresh before each
 * test. The frame routines write into RgbFrame and leave its spare row alone, except for the
 * decay, which remaps that too.
 */
#include "effects/Blend.h"

#include "resources/Frame.h"
#include "resources/WorkBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orv {
namespace {

// The index packs three 6-bit values, so a, b and t must each stay within 0..63. Lerp(10, 20, 5)
// reads 10 * 4096 + 20 * 64 + 5 = 42245.
uint8_t Lerp(uint32_t a, uint32_t b, uint32_t t) {
    return LerpTable[a * 4096 + b * 64 + t];
}

class BlendTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildLerpTable(); }
    void SetUp() override {
        LayOutWorkBuffers(work_.data());
        std::fill(std::begin(RgbFrame), std::end(RgbFrame), 0);
    }
    // GoogleTest constructs a new fixture for each test, so the buffers start out zeroed every
    // time.
    std::vector<uint8_t> work_ = std::vector<uint8_t>(WorkBuffersSize);
};

TEST_F(BlendTest, LerpTableMatchesItsClosedForm) {
    for (int32_t a = 0; a < 64; ++a) {
        for (int32_t b = 0; b < 64; ++b) {
            for (int32_t t = 0; t < 64; ++t) {
                // floor division of a possibly negative product
                const int32_t product = (t + 1) * (b - a);
                // C++ division rounds towards zero, so a negative product needs the 63 added to
                // round down. From 20 to 10 at t = 0 the product is -10, which must give -1 and so
                // 19, not 20.
                const int32_t floored = product >= 0 ? product / 64 : -((-product + 63) / 64);
                ASSERT_EQ(Lerp(a, b, t), a + floored) << a << " " << b << " " << t;
            }
        }
    }
}

// The weight is (t + 1) / 64, so the last step reaches b exactly, but the first has already left a
// when b is lower. From 10 to 20 the level first rises at t = 6, where 7 * 10 / 64 reaches 1.
TEST_F(BlendTest, LerpTableRows) {
    for (uint32_t t = 0; t < 64; ++t) {
        EXPECT_EQ(Lerp(37, 37, t), 37);
        EXPECT_EQ(Lerp(0, 63, t), t);
        EXPECT_EQ(Lerp(63, 0, t), t < 63 ? 62 - t : 0);
    }
    const struct {
        uint32_t first, last, level;
    } rows[] = {{0, 5, 10}, {6, 11, 11}, {12, 18, 12}, {57, 62, 19}, {63, 63, 20}};
    for (const auto& row : rows) {
        for (uint32_t t = row.first; t <= row.last; ++t) EXPECT_EQ(Lerp(10, 20, t), row.level) << t;
    }
    EXPECT_EQ(Lerp(20, 10, 0), 19);
}

TEST_F(BlendTest, DecayTableAndChainToBlack) {
    const uint8_t expected[64] = {0,  0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 12,
                                  13, 14, 15, 16, 17, 18, 18, 19, 20, 21, 22, 23, 23, 24, 25, 26,
                                  27, 27, 28, 29, 30, 31, 32, 33, 33, 34, 35, 36, 37, 38, 38, 39,
                                  40, 41, 42, 43, 43, 44, 45, 46, 47, 48, 48, 49, 50, 51, 52, 52};
    for (uint32_t v = 0; v < 64; ++v) EXPECT_EQ(DecayTable[v], expected[v]) << v;
    // Beyond the levels: 43 flat steps in all, the last after 254, so 255 lands on 212.
    const struct {
        uint8_t byte, decayed;
    } high[] = {{64, 53}, {128, 107}, {129, 107}, {200, 167}, {254, 212}, {255, 212}};
    for (const auto& entry : high) EXPECT_EQ(DecayTable[entry.byte], entry.decayed) << +entry.byte;
    for (uint32_t v = 0; v < 256; ++v) {
        // The table only approximates 5/6: level 3 decays to 1 where v * 5 / 6 gives 2.
        EXPECT_LE(std::abs(DecayTable[v] - static_cast<int32_t>(v * 5 / 6)), 1) << v;
        if (v > 0) {
            EXPECT_LE(DecayTable[v] - DecayTable[v - 1], 1) << v;
        }
    }

    std::fill(std::begin(RgbFrame), std::end(RgbFrame), 63);
    // Full brightness takes 15 decays to reach black, and since levels 1 and 2 both map to 0, no
    // dim trail is left behind.
    const uint8_t chain[] = {52, 43, 36, 30, 25, 21, 18, 15, 12, 10, 8, 6, 4, 2, 0};
    for (const uint8_t level : chain) {
        DecayRgbFrame();
        EXPECT_EQ(RgbFrame[0], level);
        EXPECT_EQ(RgbFrame[RgbFrameSize - 1], level); // the spare row decays too
    }

    // Every byte is remapped, whatever its value.
    for (uint32_t i = 0; i < RgbFrameSize; ++i) RgbFrame[i] = static_cast<uint8_t>(i * 7);
    // As 7 is odd, i * 7 runs through all 256 byte values, those above 63 included.
    DecayRgbFrame();
    for (uint32_t i = 0; i < RgbFrameSize; ++i)
        ASSERT_EQ(RgbFrame[i], DecayTable[static_cast<uint8_t>(i * 7)]) << i;
}

TEST_F(BlendTest, CrossfadeEndsAndRowsAreExact) {
    // A repeats every 64 bytes and B changes once in 64, so each run of 4096 bytes holds every
    // pair of levels.
    for (uint32_t p = 0; p < BlendImageSize; ++p) {
        BlendImageA[p] = static_cast<uint8_t>(p % 64);
        BlendImageB[p] = static_cast<uint8_t>((p / 64) % 64);
    }
    BlendPos = 63;
    CrossfadeImages();
    EXPECT_TRUE(std::equal(RgbFrame, RgbFrame + 3 * RgbPlaneStride, BlendImageB));
    EXPECT_EQ(RgbFrame[3 * RgbPlaneStride], 0) << "the spare row is not blended";

    // Step 0 is not a plain copy of A, since it already carries 1/64 of B.
    BlendPos = 0;
    CrossfadeImages();
    for (uint32_t p = 0; p < 3 * RgbPlaneStride; ++p) {
        const uint8_t a = BlendImageA[p];
        const uint8_t b = BlendImageB[p];
        ASSERT_EQ(RgbFrame[p], b >= a ? a : a - 1) << p;
    }

    // Every pair of levels is in the images; every step agrees with the table.
    for (BlendPos = 0; BlendPos < 64; ++BlendPos) {
        CrossfadeImages();
        for (uint32_t p = 0; p < 3 * RgbPlaneStride; ++p) {
            ASSERT_EQ(RgbFrame[p], Lerp(BlendImageA[p], BlendImageB[p], BlendPos))
                << "step " << BlendPos << ", byte " << p;
        }
    }
}

TEST_F(BlendTest, QuarterImageAddsAndSaturates) {
    // A quarter of level 3 rounds down to 0, so an image this dim adds nothing.
    std::fill(BlendImageA, BlendImageA + BlendImageSize, 3);
    std::fill(RgbFrame, RgbFrame + 3 * RgbPlaneStride, 17);
    AddQuarterImage(BlendImageA);
    EXPECT_TRUE(
        std::all_of(RgbFrame, RgbFrame + 3 * RgbPlaneStride, [](uint8_t v) { return v == 17; }));

    std::fill(BlendImageA, BlendImageA + BlendImageSize, 63);
    std::fill(RgbFrame, RgbFrame + 3 * RgbPlaneStride, 60);
    // A quarter of 63 is 15: 40 + 15 = 55 fits, while 60 + 15 = 75 is held at 63.
    RgbFrame[RgbPlaneStride] = 40;
    AddQuarterImage(BlendImageA);
    EXPECT_EQ(RgbFrame[0], 63);
    EXPECT_EQ(RgbFrame[RgbPlaneStride], 55);
    EXPECT_EQ(RgbFrame[3 * RgbPlaneStride - 1], 63);
}

} // namespace
} // namespace orv
