// The per-frame effects, which work a block or a row at a time, against plain per-pixel versions
// written straight from their rules, on random inputs: every byte must agree.
#include "display/Overlay.h"
#include "effects/Blend.h"
#include "effects/Light.h"
#include "effects/Warp.h"
#include "geometry/Transform.h"
#include "resources/Frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orv {
namespace {

constexpr uint32_t Plane = RgbPlaneStride;
constexpr uint32_t MapPlane = 65536;

// The sum is cut to a byte before the clamp. Callers pass levels below 64 and lights below 128, so
// it reaches 190 at most and does not wrap.
uint8_t PlainAdd(uint8_t level, uint32_t light) {
    const auto sum = static_cast<uint8_t>(level + light);
    return sum >= 64 ? 63 : sum;
}

// One byte-wide coordinate with its 8-bit fraction, stepped by an 8.8 value with carry.
struct Coordinate {
    uint8_t whole = 0, fraction = 0;
    // A negative step works through byte wrap: -230 is 0xFF1A, so the fraction gains 26 and the
    // whole part gains 255, which is -1. Together that is -1 + 26/256 = -230/256.
    void Step(int16_t step) {
        const uint32_t sum = fraction + (static_cast<uint16_t>(step) & 255u);
        fraction = static_cast<uint8_t>(sum);
        // The carry is taken from sum, since fraction has already lost it by being cut to eight
        // bits.
        whole = static_cast<uint8_t>(whole + (static_cast<uint16_t>(step) >> 8) + (sum >> 8));
    }
};

// Visits the pixels of a 320-wide picture row by row and hands write the pixel index and the texel
// index v * 256 + u. SetWarpCorners must have run first, because both the start and the steps come
// from WarpCorners.
template <typename WritePixel>
void PlainWalk(uint32_t rows, WritePixel write) {
    ComputeWarpSteps(320);
    // Corners are centred on zero; adding 128 moves them into the 0 to 255 texel range, so -64
    // becomes 64. The cast wraps anything beyond it.
    Coordinate rowU{static_cast<uint8_t>(WarpCorners[1].x + 128), 0};
    Coordinate rowV{static_cast<uint8_t>(WarpCorners[1].y + 128), 0};
    for (uint32_t row = 0; row < rows; ++row) {
        // Pixels start from the row's whole part with a zero fraction, while rowU and rowV keep
        // their own fractions from row to row. Carrying the row fraction into the pixels would
        // shift some texels by one.
        Coordinate u{rowU.whole, 0}, v{rowV.whole, 0};
        for (uint32_t x = 0; x < 320; ++x) {
            write(row * 320 + x, uint32_t{v.whole} * 256 + u.whole);
            u.Step(WarpPixelStepU);
            v.Step(WarpPixelStepV);
        }
        rowU.Step(WarpRowStepU);
        rowV.Step(WarpRowStepV);
    }
}

class PlainReferenceTest : public ::testing::Test {
  protected:
    // Values run from 0 to bound - 1, so a bound of 256 gives any byte and 64 gives valid levels.
    void Randomise(std::vector<uint8_t>& bytes, uint32_t bound) {
        for (auto& b : bytes) b = static_cast<uint8_t>(random_() % bound);
    }
    void RandomFrame() {
        for (auto& level : RgbFrame) level = static_cast<uint8_t>(random_() % 64);
        for (auto& level : OverlayLayer) level = static_cast<uint8_t>(random_() % 64);
    }
    uint8_t RandomByte() { return static_cast<uint8_t>(random_()); }
    // Returns a copy, so an expected picture built from it stays unaffected when the routine under
    // test changes the frame.
    static std::vector<uint8_t> Frame() { return {RgbFrame, RgbFrame + RgbFrameSize}; }
    static std::vector<uint8_t> Overlay() { return {OverlayLayer, OverlayLayer + OverlaySize}; }

    // The fixed seed makes a failure repeatable. GoogleTest builds a new fixture for each test, so
    // each test starts the sequence afresh.
    std::mt19937 random_{2024};
};

TEST_F(PlainReferenceTest, LightVariants) {
    using AddLightFn = void (*)(const uint8_t*, const uint8_t*, uint8_t*, uint32_t);
    const struct {
        const char* name;
        AddLightFn add;
        bool bump;
        uint32_t vPlane; // 4 for the diagonal
        bool second;     // the second pair of shifts
    } variants[] = {
        {"V3", AddLightV3, false, 3, false},    {"V1", AddLightV1, false, 1, false},
        {"V2", AddLightV2, false, 2, true},     {"Diag", AddLightDiag, false, 4, true},
        {"Bump", AddLightBump, true, 0, false},
    };
    std::vector<uint8_t> coords(LightCoordsSize), map(3 * MapPlane);
    for (const auto& variant : variants) {
        // Whole planes, a count that ends inside a vector and inside a block, and one pixel.
        for (const uint32_t count : {Plane, 1000u, 333u, 1u}) {
            Randomise(coords, 256);
            // Bump maps reach 127 so that light minus bump falls on both sides of the 128 cut.
            Randomise(map, variant.bump ? 128 : 64);
            RandomFrame();
            LightShiftU = RandomByte();
            LightShiftV = RandomByte();
            LightShiftU2 = RandomByte();
            LightShiftV2 = RandomByte();
            BumpBias = RandomByte();
            // The snapshot has to follow RandomFrame and precede the call, as the light is added
            // to what the frame already holds.
            std::vector<uint8_t> expected = Frame();
            const uint8_t shiftU = variant.second ? LightShiftU2 : LightShiftU;
            const uint8_t shiftV = variant.second ? LightShiftV2 : LightShiftV;
            for (uint32_t j = 0; j < count; ++j) {
                // Coordinates are consumed from the end: with a count of 333, position 0 reads
                // byte 332.
                const uint32_t i = count - 1 - j;
                const auto u = static_cast<uint8_t>(coords[i] + shiftU);
                // The diagonal adds shiftV to a u that already carries shiftU, so both shifts
                // reach its v.
                const auto v = static_cast<uint8_t>(
                    (variant.vPlane == 4 ? u : coords[variant.vPlane * Plane + i]) + shiftV);
                const auto bump =
                    static_cast<uint8_t>(coords[2 * Plane + i] - coords[Plane + i] + BumpBias);
                for (uint32_t c = 0; c < 3; ++c) {
                    uint8_t light = map[c * MapPlane + v * 256u + u];
                    if (variant.bump) {
                        light = static_cast<uint8_t>(light - bump);
                        // A byte of 128 or more counts as a negative light and adds nothing.
                        if (light >= 128) light = 0;
                    }
                    expected[c * Plane + j] = PlainAdd(expected[c * Plane + j], light);
                }
            }
            variant.add(coords.data(), map.data(), RgbFrame, count);
            // The comparison covers the whole frame, so a write past count fails as well.
            ASSERT_EQ(Frame(), expected) << variant.name << " count " << count;
        }
    }
}

TEST_F(PlainReferenceTest, Warps) {
    std::vector<uint8_t> map(3 * MapPlane);
    for (uint32_t trial = 0; trial < 12; ++trial) {
        Randomise(map, 256);
        RandomFrame();
        WarpZoom = random_() % 256;
        WarpShift = trial < 10 ? 4 : 1 + trial % 4; // small shifts make steps beyond 16 bits
        AngleZ = static_cast<int32_t>(random_() % 256);
        WarpThreshold = RandomByte() % 64;
        // Zoom, shift and angle must be in place before this call, and both PlainWalk and the
        // warps then start from the resulting corners.
        SetWarpCorners();

        std::vector<uint8_t> expected = Frame();
        // The RGB and grey warps cover 132 rows, the overlay warp all 200.
        PlainWalk(132, [&](uint32_t p, uint32_t texel) {
            for (uint32_t c = 0; c < 3; ++c)
                expected[c * Plane + p] =
                    PlainAdd(expected[c * Plane + p], map[c * MapPlane + texel] % 64);
        });
        // The reference reduces each texel modulo 64 as it reads it; the routine gets a copy
        // already reduced, so both add the same levels.
        std::vector<uint8_t> rgbMap(map); // light maps hold levels
        for (auto& level : rgbMap) level %= 64;
        WarpAddRgb(rgbMap.data());
        ASSERT_EQ(Frame(), expected) << "rgb, trial " << trial;

        // The frame is not reset after the RGB warp, so expected carries on from that result. Grey
        // reads just the first map plane, and a quarter of 255 is 63.
        PlainWalk(132, [&](uint32_t p, uint32_t texel) {
            for (uint32_t c = 0; c < 3; ++c)
                expected[c * Plane + p] = PlainAdd(expected[c * Plane + p], map[texel] >> 2);
        });
        WarpAddGrey(map.data());
        ASSERT_EQ(Frame(), expected) << "grey, trial " << trial;

        std::vector<uint8_t> expectedOverlay = Overlay();
        PlainWalk(200, [&](uint32_t p, uint32_t texel) {
            // The subtraction wraps: texel 10 under threshold 20 gives 246, which is dropped,
            // while a texel equal to the threshold adds 0.
            const auto above = static_cast<uint8_t>(map[texel] - WarpThreshold);
            if (above < 128) expectedOverlay[p] = PlainAdd(expectedOverlay[p], above);
        });
        WarpAddOverlay(map.data());
        ASSERT_EQ(Overlay(), expectedOverlay) << "overlay, trial " << trial;
    }
}

TEST_F(PlainReferenceTest, DecayRemapsLevelsAndAnyOtherByte) {
    // Levels everywhere, then a few stray bytes above them in otherwise level-only stretches.
    RandomFrame();
    // Setting bit 6 guarantees a value of at least 64. Positions 63 and 64 lie on either side of a
    // 64-byte boundary.
    for (const uint32_t p : {0u, 63u, 64u, 5000u, 127999u}) RgbFrame[p] = RandomByte() | 64;
    for (const uint32_t p : {1u, 31999u, 63999u}) OverlayLayer[p] = RandomByte() | 128;
    std::vector<uint8_t> expected = Frame(), expectedOverlay = Overlay();
    // The table is indexed with the unmasked byte, so stray values need their own entries too.
    for (auto& b : expected) b = DecayTable[b];
    for (auto& b : expectedOverlay) b = DecayTable[b];
    DecayRgbFrame();
    DecayOverlay();
    EXPECT_EQ(Frame(), expected);
    EXPECT_EQ(Overlay(), expectedOverlay);
}

} // namespace
} // namespace orv
