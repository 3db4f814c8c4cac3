/*
 * Runs the AddLight routines on small worked inputs and compares RgbFrame with results computed by
 * hand. A routine turns coordinate bytes plus the global shifts into a texel (u, v), looks that
 * texel up in the map's three planes and adds the levels to the frame's three channels. The
 * shifts, BumpBias and the frame are globals that outlast a call, so the table-driven tests call
 * SetUp again for each case.
 */
#include "effects/Light.h"

#include "resources/Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

using AddLightFn = void (*)(const uint8_t*, const uint8_t*, uint8_t*, uint32_t);

constexpr uint32_t Plane = RgbPlaneStride;
// One byte for each (u, v) pair of byte-wide coordinates, 256 * 256, indexed as v * 256 + u.
constexpr uint32_t MapPlane = 65536;

class LightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill(std::begin(RgbFrame), std::end(RgbFrame), 0);
        LightShiftU = LightShiftV = LightShiftU2 = LightShiftV2 = 0;
        BumpBias = 0;
    }
    // Red tells u, green tells v (both modulo 64), blue is a constant 5.
    void MapRevealsCoordinates() {
        // The low byte of t is u and the high byte is v. Taking both modulo 64 keeps the levels at
        // 63 or less, so adding them to a cleared frame cannot saturate and blur the answer.
        for (uint32_t t = 0; t < MapPlane; ++t) {
            map_[t] = t % 64;
            map_[MapPlane + t] = (t >> 8) % 64;
            map_[2 * MapPlane + t] = 5;
        }
    }
    void FillPlane(uint32_t plane, uint8_t value) {
        std::fill_n(coords_.begin() + plane * Plane, Plane, value);
    }
    std::vector<uint8_t> coords_ = std::vector<uint8_t>(LightCoordsSize);
    std::vector<uint8_t> map_ = std::vector<uint8_t>(3 * MapPlane);
};

TEST_F(LightTest, EachVariantTakesItsPlanesAndShifts) {
    // The 50s sit in the shift pair that the variant must not read, so using the wrong pair moves
    // the result. The expected u and v are texel coordinates after byte wrap: 10 + 246 = 256 gives
    // u 0. Diag derives v from the shifted u, so 10 + 3 = 13 and 13 + 5 = 18.
    const struct {
        const char* name;
        AddLightFn add;
        uint8_t shiftU, shiftV, shiftU2, shiftV2;
        uint8_t u, v;
    } cases[] = {
        // planes P0..P3 hold 10, 20, 30, 40
        {"V3", AddLightV3, 1, 2, 50, 50, 11, 42},
        {"V1", AddLightV1, 1, 2, 50, 50, 11, 22},
        {"V2", AddLightV2, 50, 50, 3, 4, 13, 34},
        {"Diag", AddLightDiag, 50, 50, 3, 5, 13, 18},
        {"Bump", AddLightBump, 1, 2, 50, 50, 11, 12},
        {"V3 wraps u", AddLightV3, 246, 0, 0, 0, 0, 40},
        {"V3 wraps v", AddLightV3, 0, 216, 0, 0, 10, 0},
        {"Diag wraps", AddLightDiag, 0, 0, 246, 10, 0, 10},
    };
    MapRevealsCoordinates();
    for (uint32_t p = 0; p < 4; ++p) FillPlane(p, static_cast<uint8_t>(10 * (p + 1)));
    for (const auto& c : cases) {
        // This has to come before the assignments below, because it zeroes the shifts and the bias
        // as well as the frame.
        SetUp();
        BumpBias = 10; // P2 - P1 + 10 = 20 lowers the bump case's lights by 20
        LightShiftU = c.shiftU;
        LightShiftV = c.shiftV;
        LightShiftU2 = c.shiftU2;
        LightShiftV2 = c.shiftV2;
        c.add(coords_.data(), map_.data(), RgbFrame, Plane);
        const bool bump = c.add == AddLightBump;
        const auto light = [&](uint8_t l) { return bump ? std::max(l - 20, 0) : l; };
        for (const uint32_t j : {0u, 12345u, Plane - 1}) {
            EXPECT_EQ(RgbFrame[j], light(c.u % 64)) << c.name << " u at " << j;
            EXPECT_EQ(RgbFrame[Plane + j], light(c.v % 64)) << c.name << " v at " << j;
            EXPECT_EQ(RgbFrame[2 * Plane + j], light(5)) << c.name << " blue at " << j;
        }
        EXPECT_EQ(RgbFrame[3 * Plane], 0) << c.name << " spare row untouched";
    }
}

TEST_F(LightTest, CoordinatesRunBackwardsThroughThePlanes) {
    MapRevealsCoordinates();
    // A period of 61 keeps every byte below 64, so red shows it unfolded. P3 stays zero, which
    // holds v at 0.
    for (uint32_t i = 0; i < Plane; ++i) coords_[i] = static_cast<uint8_t>(i % 61);
    AddLightV3(coords_.data(), map_.data(), RgbFrame, Plane);
    EXPECT_EQ(RgbFrame[0], (Plane - 1) % 61) << "position 0 reads the last byte";
    EXPECT_EQ(RgbFrame[Plane - 1], 0) << "the last position reads the first byte";
    EXPECT_EQ(RgbFrame[100], (Plane - 101) % 61);

    SetUp();
    AddLightV3(coords_.data(), map_.data(), RgbFrame, 10); // a short count counts back from 9
    EXPECT_EQ(RgbFrame[0], 9);
    EXPECT_EQ(RgbFrame[9], 0);
    // Blue is 5 at every texel, so a zero here means that position 10 was not written.
    EXPECT_EQ(RgbFrame[2 * Plane + 10], 0) << "nothing past the count";
}

TEST_F(LightTest, ZeroMapAddsNothingAndSumsSaturate) {
    std::fill(std::begin(RgbFrame), std::end(RgbFrame), 33);
    for (const AddLightFn add : {AddLightV1, AddLightV2, AddLightV3, AddLightDiag}) {
        add(coords_.data(), map_.data(), RgbFrame, Plane);
    }
    EXPECT_TRUE(std::all_of(std::begin(RgbFrame), std::end(RgbFrame),
                            [](uint8_t level) { return level == 33; }));

    std::fill(map_.begin(), map_.end(), 10);
    std::fill(std::begin(RgbFrame), std::end(RgbFrame), 60);
    // 53 + 10 lands exactly on 63, the highest level, while 60 + 10 has to be clamped to it.
    RgbFrame[Plane + 7] = 53;
    AddLightV1(coords_.data(), map_.data(), RgbFrame, Plane);
    EXPECT_EQ(RgbFrame[0], 63);
    EXPECT_EQ(RgbFrame[Plane + 7], 63);
    // The first call left 63 here. A count of 9 makes position 8 the last one written.
    RgbFrame[Plane + 8] = 52;
    AddLightV1(coords_.data(), map_.data(), RgbFrame, 9); // 52 + 10 stays below 64
    EXPECT_EQ(RgbFrame[Plane + 8], 62);
}

TEST_F(LightTest, BumpDarkensOrBrightensEveryChannelAlike) {
    // The bump p2 - p1 + bias is subtracted from the light as a byte, and results of 128 or more
    // add nothing. A bump of 12 gives 10 - 12 = 254, so 0; a bump of 250 gives 10 - 250 = 16 after
    // the wrap, which brightens.
    const struct {
        uint8_t light, p1, p2, bias, added;
    } cases[] = {
        {10, 0, 4, 0, 6},    {10, 0, 12, 0, 0}, {10, 0, 250, 0, 16},
        {10, 20, 10, 14, 6},                                        // 10 - 20 + 14 = 4
        {0, 0, 0, 0, 0},     {0, 0, 128, 0, 0}, {0, 0, 129, 0, 63}, // 256 - 129 saturates
        {0, 0, 200, 0, 56},  {0, 0, 255, 0, 1},
    };
    for (const auto& c : cases) {
        SetUp();
        // A uniform map makes the coordinates irrelevant, so just the bump decides the result.
        std::fill(map_.begin(), map_.end(), c.light);
        FillPlane(1, c.p1);
        FillPlane(2, c.p2);
        BumpBias = c.bias;
        AddLightBump(coords_.data(), map_.data(), RgbFrame, Plane);
        for (const uint32_t plane : {0u, 1u, 2u}) {
            EXPECT_EQ(RgbFrame[plane * Plane + 99], c.added)
                << "light " << int{c.light} << " bump " << (c.p2 - c.p1 + c.bias);
        }
    }
}

} // namespace
} // namespace orv
