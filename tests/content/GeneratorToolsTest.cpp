// The picture generator's own arithmetic and colour reduction, which every resource relies on.
#include "content/pictures/Image.h"
#include "content/pictures/Maths.h"
#include "content/pictures/Noise.h"
#include "content/pictures/Quantise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace pictures;

TEST(GeneratorMaths, AgreesWithTheCLibraryFarBelowAByteStep) {
    for (double x = -40.0; x <= 40.0; x += 0.37) {
        EXPECT_NEAR(Sin(x), std::sin(x), 1e-12) << x;
        EXPECT_NEAR(Cos(x), std::cos(x), 1e-12) << x;
        EXPECT_NEAR(Atan2(x, 3.0 - x), std::atan2(x, 3.0 - x), 1e-12) << x;
        EXPECT_NEAR(Exp(x / 4.0) / std::exp(x / 4.0), 1.0, 1e-12) << x;
    }
    for (double x : {1e-6, 0.01, 0.5, 1.0, 2.0, 63.0, 1e6}) {
        EXPECT_NEAR(Log(x), std::log(x), 1e-12) << x;
        EXPECT_NEAR(Pow(x, 0.7) / std::pow(x, 0.7), 1.0, 1e-12) << x;
    }
    EXPECT_EQ(Atan2(0.0, -1.0), Pi);
    EXPECT_EQ(Pow(0.0, 0.7), 0.0);
}

TEST(GeneratorMaths, WrapDeltaTakesTheShortWayRound) {
    EXPECT_EQ(WrapDelta(250.0, 4.0, 256.0), 10.0);
    EXPECT_EQ(WrapDelta(4.0, 250.0, 256.0), -10.0);
    EXPECT_EQ(WrapDelta(10.0, 30.0, 256.0), 20.0);
}

TEST(GeneratorNoise, RepeatsAfterOnePeriod) {
    for (double x = 0.0; x < 8.0; x += 0.61)
        for (double y = 0.0; y < 8.0; y += 0.73)
            EXPECT_NEAR(TileFractal(x, y, 8, 3, 5), TileFractal(x + 8.0, y - 8.0, 8, 3, 5), 1e-12);
}

TEST(GeneratorQuantise, KeepsFewColoursExactlyAtTheShowsPrecision) {
    // Three colours at the 4-bit precision that PlaneShift 2 leaves.
    ColourImage image(4, 2);
    const Colour colours[] = {{1.0, 0.0, 0.0}, {0.0, 8.0 / 15.0, 1.0}, {0.2, 0.2, 0.2}};
    for (int i = 0; i < 8; ++i) image.pixels[static_cast<size_t>(i)] = colours[i % 3];
    const IndexedPicture picture = Quantise(image, {2, 256, false});
    const int expected[3][3] = {{15, 0, 0}, {0, 8, 15}, {3, 3, 3}};
    for (int i = 0; i < 8; ++i) {
        const auto& entry = picture.palette[picture.pixels[static_cast<size_t>(i)]];
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(entry[static_cast<size_t>(c)] >> 2, expected[i % 3][c]);
    }
    // The full level is widened to 63, so a viewer without the shift sees it at full strength.
    EXPECT_EQ(picture.palette[picture.pixels[0]][0], 63);
}

TEST(GeneratorQuantise, UsesNoMoreColoursThanAllowed) {
    ColourImage image(64, 64);
    image.Fill([](int x, int y) { return Colour{x / 63.0, y / 63.0, (x ^ y) / 63.0}; });
    const IndexedPicture picture = Quantise(image, {0, 191, true});
    for (uint8_t index : picture.pixels) ASSERT_LT(index, 191);
}

TEST(GeneratorRix, HeaderPaletteAndPixelsInOrder) {
    IndexedPicture picture;
    picture.width = 2;
    picture.height = 1;
    picture.palette[1] = {63, 32, 1};
    picture.pixels = {1, 0};
    const std::vector<uint8_t> bytes = EncodeRix(picture);
    ASSERT_EQ(bytes.size(), 778u + 2u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIX3");
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[6], 1);
    EXPECT_EQ(bytes[8], 0xaf);
    EXPECT_EQ(bytes[13], 63);
    EXPECT_EQ(bytes[14], 32);
    EXPECT_EQ(bytes[15], 1);
    EXPECT_EQ(bytes[778], 1);
    EXPECT_EQ(bytes[779], 0);
}

} // namespace
