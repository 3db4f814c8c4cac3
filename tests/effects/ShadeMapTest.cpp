/*
 * Checks the two builders that place a 128 by 128 source picture, inverted and scaled to levels,
 * inside the 256 by 256 ShadeMap. The builders depend on the global BlendPos, so each test sets it
 * before building and then inspects the map.
 */
#include "effects/ShadeMap.h"

#include "effects/Blend.h"
#include "resources/WorkBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

constexpr uint32_t SourceSize = ShadeSourceSide * ShadeSourceSide;

// Both ranges hold 128 values, one for each source column and row.
bool InSquare(uint32_t u, uint32_t v) {
    return u >= 63 && u <= 190 && v >= 25 && v <= 152;
}

// Every map entry inside the square equals `inside`, every other one 0.
void ExpectSquare(uint8_t inside) {
    for (uint32_t v = 0; v < 256; ++v) {
        for (uint32_t u = 0; u < 256; ++u) {
            ASSERT_EQ(ShadeMap[v * 256 + u], InSquare(u, v) ? inside : 0) << u << ", " << v;
        }
    }
}

class ShadeMapTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BuildLerpTable(); }
    // The fill value 99 is neither the 0 expected outside the square nor a level expected inside,
    // so an entry left unwritten shows up.
    void SetUp() override { std::fill(std::begin(ShadeMap), std::end(ShadeMap), 99); }
    std::vector<uint8_t> white_ = std::vector<uint8_t>(SourceSize, 255);
    std::vector<uint8_t> black_ = std::vector<uint8_t>(SourceSize, 0);
};

TEST_F(ShadeMapTest, FadedMapInvertsTheSourceInsideItsSquare) {
    BlendPos = 63;
    BuildFadedShadeMap(white_.data());
    ExpectSquare(0);
    BuildFadedShadeMap(black_.data());
    ExpectSquare(63);
    BlendPos = 20;
    BuildFadedShadeMap(black_.data());
    ExpectSquare(20);
}

TEST_F(ShadeMapTest, BlendedMapRunsFromTheSecondToTheFirst) {
    BlendPos = 63;
    BuildBlendedShadeMap(black_.data(), white_.data());
    ExpectSquare(63);
    BlendPos = 0;
    BuildBlendedShadeMap(black_.data(), white_.data());
    ExpectSquare(0);
    BuildBlendedShadeMap(white_.data(), black_.data());
    ExpectSquare(62); // step 0 comes one short of the second picture on the way down
}

TEST_F(ShadeMapTest, SourceLandsRowByRow) {
    std::vector<uint8_t> source(SourceSize, 255);
    source[0] = 0;                // top left
    source[SourceSize - 1] = 128; // bottom right: 63 - 32
    // Row 5, column 7 lands at v = 25 + 5 = 30 and u = 63 + 7 = 70.
    source[5 * 128 + 7] = 4;      // 63 - 1
    BlendPos = 63;
    BuildFadedShadeMap(source.data());
    EXPECT_EQ(ShadeMap[25 * 256 + 63], 63);
    EXPECT_EQ(ShadeMap[152 * 256 + 190], 31);
    EXPECT_EQ(ShadeMap[30 * 256 + 70], 62);
}

} // namespace
} // namespace orv
