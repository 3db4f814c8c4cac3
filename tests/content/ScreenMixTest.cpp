// The contact sheet's screen model and statistics: a screenshot mixed as a display shows it.
#include "content/pictures/sheet/Mix.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using sheet::MixedFrame;

// A screenshot whose scanline s, column x has the colour f(x, s).
std::vector<uint8_t> Shot(const std::function<std::array<uint8_t, 3>(int, int)>& f) {
    std::vector<uint8_t> shot(sheet::ShotBytes);
    for (int s = 0; s < sheet::ShotHeight; ++s)
        for (int x = 0; x < sheet::ShotWidth; ++x) {
            const auto c = f(x, s);
            for (int k = 0; k < 3; ++k)
                shot[static_cast<size_t>((s * sheet::ShotWidth + x) * 3 + k)] = c[k];
        }
    return shot;
}

TEST(ScreenMix, RedGreenBlueScanlinesMixToOneEvenGreyEveryRow) {
    // A frame row is three scanlines, one of each primary; the overlay's rows are two.
    const auto frame =
        sheet::MixScreenshot(Shot([](int, int s) {
                                 return std::array<uint8_t, 3>{uint8_t(s % 3 == 0 ? 255 : 0),
                                                               uint8_t(s % 3 == 1 ? 255 : 0),
                                                               uint8_t(s % 3 == 2 ? 255 : 0)};
                             }).data());
    const auto lines = sheet::MixScreenshot(Shot([](int, int s) {
                                                const uint8_t v = s % 2 == 0 ? 255 : 0;
                                                return std::array<uint8_t, 3>{v, v, v};
                                            }).data());
    // Every row, the first and last too: the edges mix complete triples as well.
    for (int y = 0; y < sheet::MixedHeight; ++y) {
        const size_t i = static_cast<size_t>(y * sheet::MixedWidth + 7) * 3;
        // A third of full light in each channel is code 156 in sRGB; half is code 188.
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(frame.rgb[i + c], 156, 2) << "row " << y;
            EXPECT_NEAR(lines.rgb[i + c], 188, 2) << "row " << y;
        }
    }
    EXPECT_LT(sheet::Measure(frame).contrast, 1.0);
    EXPECT_LT(sheet::Measure(lines).saturation, 1.0);
    EXPECT_GT(sheet::Measure(frame).luminance, 150.0);
}

TEST(ScreenMix, StatisticsOfKnownPictures) {
    // Left half black, right half white: half black, contrast 127.5, no colour.
    const auto halves = sheet::MixScreenshot(Shot([](int x, int) {
                                                 const uint8_t v = x < 160 ? 0 : 255;
                                                 return std::array<uint8_t, 3>{v, v, v};
                                             }).data());
    const sheet::FrameStats h = sheet::Measure(halves);
    EXPECT_NEAR(h.black, 0.5, 0.01);
    EXPECT_NEAR(h.contrast, 127.5, 1.0);
    EXPECT_NEAR(h.saturation, 0.0, 0.5);
    // Columns alternating black and white alias far more than the smooth halves.
    const auto stripes = sheet::MixScreenshot(Shot([](int x, int) {
                                                  const uint8_t v = x % 2 == 0 ? 0 : 255;
                                                  return std::array<uint8_t, 3>{v, v, v};
                                              }).data());
    EXPECT_GT(sheet::Measure(stripes).aliasing, 20.0 * h.aliasing);
    // Pure red is fully saturated.
    const auto red = sheet::MixScreenshot(Shot([](int, int) {
                                              return std::array<uint8_t, 3>{255, 0, 0};
                                          }).data());
    EXPECT_NEAR(sheet::Measure(red).saturation, 100.0, 0.5);
}

TEST(ScreenMix, MotionAndLikeness) {
    const auto halves = sheet::MixScreenshot(Shot([](int x, int) {
                                                 const uint8_t v = x < 160 ? 0 : 255;
                                                 return std::array<uint8_t, 3>{v, v, v};
                                             }).data());
    const auto flipped = sheet::MixScreenshot(Shot([](int x, int) {
                                                  const uint8_t v = x < 160 ? 255 : 0;
                                                  return std::array<uint8_t, 3>{v, v, v};
                                              }).data());
    EXPECT_NEAR(sheet::Motion(halves, flipped), 1.0, 1e-9);
    EXPECT_EQ(sheet::Motion(halves, halves), 0.0);
    sheet::Histogram a{}, b{}, c{};
    sheet::AddToHistogram(halves, a);
    sheet::AddToHistogram(flipped, b);
    const auto red = sheet::MixScreenshot(Shot([](int, int) {
                                              return std::array<uint8_t, 3>{255, 0, 0};
                                          }).data());
    sheet::AddToHistogram(red, c);
    // The same colours in the same shares, wherever they are; no colour in common.
    EXPECT_NEAR(sheet::Likeness(a, b), 1.0, 1e-9);
    EXPECT_NEAR(sheet::Likeness(a, c), 0.0, 1e-9);
}

} // namespace
