// The picture generator's own arithmetic and colour reduction, which every resource relies on.
#include "content/maths/Maths.h"
#include "content/pictures/Image.h"
#include "content/pictures/Master.h"
#include "content/pictures/Noise.h"
#include "effects/Blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace pictures;
using namespace orv::maths;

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

// A map the show walks with wrap-around must blur across its edges: light at a corner spreads
// to the texels on the far sides as it does to its near neighbours, and none is lost.
TEST(GeneratorBlur, WrapsRoundTheEdgesAndKeepsTheLight) {
    FieldImage impulse(16, 8);
    impulse.At(0, 0) = 1.0;
    const FieldImage soft = BlurWrapped(impulse, 1.0);
    double total = 0.0;
    for (const double v : soft.pixels) total += v;
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_LT(soft.At(1, 0), soft.At(0, 0));
    EXPECT_GT(soft.At(1, 0), 0.0);
    EXPECT_NEAR(soft.At(15, 0), soft.At(1, 0), 1e-15);
    EXPECT_NEAR(soft.At(0, 7), soft.At(0, 1), 1e-15);
    EXPECT_NEAR(soft.At(15, 7), soft.At(1, 1), 1e-15);
    EXPECT_EQ(soft.At(8, 4), 0.0); // beyond three sigma
}

TEST(GeneratorDisplay, LabOfKnownColours) {
    const Lab white = ToLab({1.0, 1.0, 1.0});
    EXPECT_NEAR(white.l, 100.0, 0.01);
    EXPECT_NEAR(white.a, 0.0, 0.01);
    EXPECT_NEAR(white.b, 0.0, 0.01);
    const Lab red = ToLab({1.0, 0.0, 0.0});
    EXPECT_NEAR(red.l, 53.24, 0.05);
    EXPECT_NEAR(red.a, 80.09, 0.05);
    EXPECT_NEAR(red.b, 67.20, 0.05);
    EXPECT_NEAR(DeltaE(white, red), std::sqrt(46.76 * 46.76 + 80.09 * 80.09 + 67.20 * 67.20), 0.1);
}

TEST(GeneratorDisplay, FramePixelMixesThreeScanlinesOfTheFadedRamps) {
    // Level 47 is the last plain level: one primary on one scanline of three.
    const Colour red = ShownFrameColour(47, 0, 0);
    EXPECT_NEAR(red.r, DacLinear(63) / 3.0, 1e-12);
    EXPECT_EQ(red.g, 0.0);
    EXPECT_EQ(red.b, 0.0);
    // Above it the ramp whitens: the red scanline lends light to green and blue as well.
    const Colour whitened = ShownFrameColour(63, 0, 0);
    EXPECT_GT(whitened.g, 0.0);
    EXPECT_EQ(whitened.g, whitened.b);
    // A fade takes levels off every DAC component, down to black.
    const Colour faded = ShownFrameColour(47, 47, 47, 20);
    EXPECT_NEAR(faded.r, DacLinear(43) / 3.0, 1e-12);
    const Colour black = ShownFrameColour(63, 63, 63, 63);
    EXPECT_EQ(black.r + black.g + black.b, 0.0);
}

TEST(GeneratorDisplay, SteadyLightLevelIsWhereRepeatedDecayAndAddSettle) {
    for (int light = 0; light < 16; ++light) {
        int frame = 0;
        for (int f = 0; f < 200; ++f)
            frame = std::min(63, orv::DecayTable[static_cast<size_t>(frame)] + light);
        EXPECT_EQ(SteadyLightLevel(light), frame) << light;
    }
    EXPECT_EQ(SteadyLightLevel(0), 0);
    EXPECT_EQ(SteadyLightLevel(15), 63);
}

// The palette entry a pixel of a mastered picture uses, as frame levels.
std::array<int, 3> Levels(const IndexedPicture& picture, size_t pixel, int shift) {
    const auto& entry = picture.palette[picture.pixels[pixel]];
    return {entry[0] >> shift, entry[1] >> shift, entry[2] >> shift};
}

TEST(GeneratorMaster, ShowableColoursComeOutExactly) {
    ColourImage image(3, 1);
    image.pixels = {{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 1.0}};
    const Mastered mastered = Master(image, {Presentation::Frame, 256, 0.0});
    EXPECT_EQ(Levels(mastered.picture, 0, 0), (std::array<int, 3>{47, 0, 0}));
    EXPECT_EQ(Levels(mastered.picture, 1, 0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Levels(mastered.picture, 2, 0), (std::array<int, 3>{0, 47, 47}));
    EXPECT_LT(mastered.error.p95, 0.01);
}

TEST(GeneratorMaster, WarmHighlightsKeepTheirHue) {
    // A gold that a straight scale of its brightest channel to level 63 puts into the whitened top
    // of the red and green ramps, where the eye mixes it into mint.
    const Colour gold = {1.0, 0.68, 0.22};
    const Lab wanted = ToLab(IntendedLight(gold));
    const Colour scaled = ShownFrameColour(63, 43, 14);
    EXPECT_GT(scaled.g, scaled.r);
    EXPECT_GT(DeltaE(ToLab(scaled), wanted), 10.0);
    ColourImage image(1, 1);
    image.pixels = {gold};
    const Mastered mastered = Master(image, {Presentation::Frame, 256, 0.0});
    const auto levels = Levels(mastered.picture, 0, 0);
    const Colour shown = ShownFrameColour(levels[0], levels[1], levels[2]);
    EXPECT_GT(shown.r, shown.g);
    EXPECT_GT(shown.g, shown.b);
    EXPECT_LT(mastered.error.median, 2.0);
    // A white brighter than the plain levels needs the whitened ones, unless the picture is
    // crossfaded, where it keeps to the plain levels.
    image.pixels = {{2.0, 2.0, 2.0}};
    const auto white = Levels(Master(image, {Presentation::Frame, 256, 0.0}).picture, 0, 0);
    for (int level : white) EXPECT_GT(level, 47);
    const auto plain = Levels(Master(image, {Presentation::Crossfade, 256, 0.0}).picture, 0, 0);
    for (int level : plain) EXPECT_EQ(level, 47);
}

TEST(GeneratorMaster, LightMapsAreMasteredWhereTheirLightSettles) {
    ColourImage image(2, 1);
    // Orange light that settles at about frame levels (47, 22, 0).
    image.pixels = {{1.0, 0.3, 0.0}, {0.0, 0.0, 0.0}};
    const Mastered mastered = Master(image, {Presentation::Light3, 256, 0.0});
    const auto orange = Levels(mastered.picture, 0, 3);
    const Colour shown = ShownColour(Presentation::Light3, orange[0], orange[1], orange[2]);
    EXPECT_GT(shown.r, 2.0 * shown.g);
    EXPECT_GT(shown.g, shown.b);
    EXPECT_EQ(Levels(mastered.picture, 1, 3), (std::array<int, 3>{0, 0, 0}));
    // The stored components widen the 3-bit levels to 6 bits; the show's shift takes them back.
    for (const auto& entry : mastered.picture.palette)
        for (uint8_t component : entry) EXPECT_EQ((component >> 3) * 9, component);
}

TEST(GeneratorMaster, UsesNoMoreColoursThanAllowedAndReportsTheError) {
    ColourImage image(64, 64);
    image.Fill([](int x, int y) { return Colour{x / 63.0, y / 63.0, (x ^ y) / 63.0}; });
    const Mastered mastered = Master(image, {Presentation::Backdrop, 191, 0.5});
    for (uint8_t index : mastered.picture.pixels) ASSERT_LT(index, 191);
    EXPECT_GT(mastered.error.p95, mastered.error.median);
    EXPECT_LT(mastered.error.p95, 12.0);
}

TEST(GeneratorMaster, PercentilesOfDifferences) {
    std::vector<double> differences;
    for (int i = 100; i >= 0; --i) differences.push_back(i);
    const ColourError error = Percentiles(differences);
    EXPECT_EQ(error.median, 50.0);
    EXPECT_EQ(error.p95, 95.0);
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
