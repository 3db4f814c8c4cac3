/*
 * Checks the sine, cosine and wave tables, where 256 entries make a full turn. Two tests pin
 * chosen entries to literal values, which need no floating point to check. The last recomputes
 * each entry below TrigTableSize with the host's math library, so a changed scale or rounding rule
 * shows there at once.
 */
#include "geometry/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orv {
namespace {

// Naming this type in a list's first element lets the remaining pairs be plain braces.
struct TableCheck {
    uint32_t index;
    int32_t value;
};

// Entry 3 tells rounding from truncation: 2048 * sin gives about 150.7, stored as 151.
TEST(Trig, SineAndCosineHitTheirCheckValues) {
    for (const auto [index, value] : {TableCheck{0, 0},
                                      {1, 50},
                                      {2, 100},
                                      {3, 151},
                                      {16, 784},
                                      {32, 1448},
                                      {63, 2047},
                                      {64, 2048},
                                      {128, 0},
                                      {192, -2048}}) {
        EXPECT_EQ(SinTable[index], value) << "sin " << index;
    }
    for (const auto [index, value] : {TableCheck{0, 2048}, {32, 1448}, {64, 0}}) {
        EXPECT_EQ(CosTable[index], value) << "cos " << index;
    }
}

// The wave is 127 * |sin| up to entry 255, then 127 * |cos|, so it jumps from 3 at entry 255 to
// 127 at entry 256.
TEST(Trig, WaveHasTwoHumpsThenTheQuarterTurnShift) {
    for (const auto [index, value] : {TableCheck{0, 0},
                                      {1, 3},
                                      {2, 6},
                                      {16, 49},
                                      {32, 90},
                                      {48, 117},
                                      {60, 126},
                                      {128, 0},
                                      {256, 127},
                                      {320, 0}}) {
        EXPECT_EQ(WaveTable[index], value) << "wave " << index;
    }
    // Rounding flattens the peak: three entries from the top is 126.7, hence 127, but four away is
    // 126.4, hence 126.
    for (uint32_t i = 61; i <= 67; ++i) EXPECT_EQ(WaveTable[i], 127) << i;
}

// The compiled-in tables against the rule, computed here with the host's floating point.
TEST(Trig, EveryEntryFollowsTheRoundingRule) {
    for (uint32_t i = 0; i < TrigTableSize; ++i) {
        const double angle = 2 * std::numbers::pi * i / 256;
        EXPECT_EQ(SinTable[i], std::lround(2048 * std::sin(angle))) << i;
        EXPECT_EQ(CosTable[i], std::lround(2048 * std::cos(angle))) << i;
        const double wave = i < 256 ? std::sin(angle) : std::cos(angle - 2 * std::numbers::pi);
        EXPECT_EQ(WaveTable[i], std::lround(127 * std::abs(wave))) << i;
        // The bound keeps i + 64 at 511 or below.
        if (i < 448) {
            EXPECT_EQ(CosTable[i], SinTable[i + 64]) << i;
        }
    }
}

} // namespace
} // namespace orv
