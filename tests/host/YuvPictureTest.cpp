// The recorded picture's conversion: whole pixels, each scanline its own colour.
#include "host/record/YuvPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace orv {
namespace {

// A 4:2:0 picture to convert into: full-size luma, and one u and one v sample for each 2x2 block,
// so a 2x2 picture has 4, 1 and 1. Width and height must be even. View points into the vectors, so
// it is valid only while this object lives.
struct Planes {
    uint32_t width, height;
    std::vector<uint8_t> y, u, v;
    Planes(uint32_t w, uint32_t h) : width(w), height(h), y(w * h), u(w * h / 4), v(w * h / 4) {}
    YuvPlanes View() {
        return {
            {y.data(), u.data(), v.data()},
            {static_cast<int>(width), static_cast<int>(width / 2), static_cast<int>(width / 2)}};
    }
};

// Rows of red, green and blue scanlines, as the VGA's picture is made, with a white and a
// black pixel in every row.
std::vector<uint8_t> Scanlines(uint32_t width, uint32_t height) {
    // The zero fill matters: column 2 is never written and so is the black pixel, and the other
    // columns set just one channel, red in row 0, green in row 1, blue in row 2.
    std::vector<uint8_t> rgb(width * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(y * width + x) * 3];
            if (x == 1)
                p[0] = p[1] = p[2] = 255;
            else if (x != 2)
                p[y % 3] = 200;
        }
    return rgb;
}

TEST(YuvPicture, KnownColoursAtTheLimitedRange) {
    const std::array<std::array<uint8_t, 3>, 3> rgb = {{{255, 255, 255}, {0, 0, 0}, {255, 0, 0}}};
    // The floating-point formula of the next test gives 81.48 for red's luma; the integer
    // conversion gives 82, within the step allowed there.
    const std::array<std::array<int, 3>, 3> yuv = {
        {{235, 128, 128}, {16, 128, 128}, {82, 90, 240}}};
    // One pixel at factor 2 fills a 2x2 picture: four equal luma samples and a single sample of
    // each chroma.
    for (size_t i = 0; i < rgb.size(); ++i) {
        Planes out(2, 2);
        RgbToYuv420(rgb[i].data(), 1, 1, 2, out.View());
        EXPECT_EQ(out.y, std::vector<uint8_t>(4, static_cast<uint8_t>(yuv[i][0]))) << i;
        EXPECT_EQ(out.u[0], yuv[i][1]) << i;
        EXPECT_EQ(out.v[0], yuv[i][2]) << i;
    }
}

TEST(YuvPicture, EveryColourIsWithinAStepOfTheStandardsFormula) {
    // A sweep of the colour cube, one colour a pixel, against BT.601 in floating point: the
    // integer sums must neither overflow nor drift.
    const uint32_t levels = 52, width = levels * levels, height = levels; // steps of 5
    // Red changes per row, green and blue along it: column 57 is green level 1 and blue level 5.
    // The top level, 51, is 5 * 51 = 255, so the cube's corners are included.
    std::vector<uint8_t> rgb;
    for (uint32_t r = 0; r < levels; ++r)
        for (uint32_t g = 0; g < levels; ++g)
            for (uint32_t b = 0; b < levels; ++b)
                rgb.insert(rgb.end(), {static_cast<uint8_t>(5 * r), static_cast<uint8_t>(5 * g),
                                       static_cast<uint8_t>(5 * b)});
    // Doubling gives each colour a chroma sample of its own; at factor 1 four neighbours would
    // share one and miss the formula.
    Planes out(width * 2, height * 2);
    RgbToYuv420(rgb.data(), width, height, 2, out.View());
    for (uint32_t i = 0; i < width * height; ++i) {
        const double r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        // The weights add up to 219, which takes white to 16 + 219 = 235. Those of u and v add up
        // to 0, which leaves greys at 128.
        const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
        const double u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
        const double v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
        const uint32_t x = i % width, row = i / width;
        // Luma is read at the lower right sample of the colour's 2x2 block, chroma at the block's
        // only sample.
        ASSERT_NEAR(out.y[(2 * row + 1) * out.width + 2 * x + 1], y, 1.0)
            << r << "," << g << "," << b;
        ASSERT_NEAR(out.u[row * out.width / 2 + x], u, 1.0) << r << "," << g << "," << b;
        ASSERT_NEAR(out.v[row * out.width / 2 + x], v, 1.0) << r << "," << g << "," << b;
    }
}

TEST(YuvPicture, EvenFactorsKeepEveryPixelAndItsColour) {
    const uint32_t w = 6, h = 6;
    const auto rgb = Scanlines(w, h);
    for (uint32_t factor : {2u, 4u}) {
        // With an even factor each 2x2 chroma block lies inside one source pixel, so no colours
        // mix.
        Planes out(w * factor, h * factor);
        RgbToYuv420(rgb.data(), w, h, factor, out.View());
        // Each source pixel converted alone is what its block of samples holds.
        for (uint32_t sy = 0; sy < h; ++sy)
            for (uint32_t sx = 0; sx < w; ++sx) {
                Planes alone(2, 2);
                RgbToYuv420(&rgb[(sy * w + sx) * 3], 1, 1, 2, alone.View());
                for (uint32_t k = 0; k < factor * factor; ++k) {
                    // k walks the pixel's block row by row: at factor 4, k = 6 is two samples
                    // right and one down.
                    const uint32_t x = sx * factor + k % factor, y = sy * factor + k / factor;
                    ASSERT_EQ(out.y[y * out.width + x], alone.y[0])
                        << factor << " " << x << "," << y;
                    ASSERT_EQ(out.u[y / 2 * out.width / 2 + x / 2], alone.u[0]);
                    ASSERT_EQ(out.v[y / 2 * out.width / 2 + x / 2], alone.v[0]);
                }
            }
    }
}

TEST(YuvPicture, OddFactorsAverageTheChromaOfNeighbouringScanlines) {
    // Red over green, one sample per pixel: the one chroma sample is their mean.
    const std::vector<uint8_t> rgb = {200, 0, 0, 200, 0, 0, 0, 200, 0, 0, 200, 0};
    Planes red(2, 2), green(2, 2), out(2, 2);
    RgbToYuv420(rgb.data(), 1, 1, 2, red.View());
    // Two pixels of three bytes make a row, so offset 6 is the first green pixel.
    RgbToYuv420(rgb.data() + 6, 1, 1, 2, green.View());
    RgbToYuv420(rgb.data(), 2, 2, 1, out.View());
    EXPECT_EQ(out.y, std::vector<uint8_t>({red.y[0], red.y[0], green.y[0], green.y[0]}));
    // Adding 1 before halving rounds a half up: 90 and 91 would give 91.
    EXPECT_EQ(out.u[0], (red.u[0] + green.u[0] + 1) / 2);
    EXPECT_EQ(out.v[0], (red.v[0] + green.v[0] + 1) / 2);
}

TEST(YuvPicture, SampleAspectShowsFourByThree) {
    struct Case {
        uint32_t width, height;
        int num, den;
    };
    // The sample aspect is 4 * height over 3 * width in lowest terms: 320x400 gives 1600/960 =
    // 5/3, and 640x480 gives 1920/1920 = 1/1.
    for (const Case& c : {Case{320, 400, 5, 3}, Case{640, 800, 5, 3}, Case{960, 1200, 5, 3},
                          Case{400, 300, 1, 1}, Case{640, 480, 1, 1}}) {
        int num = 0, den = 0;
        SampleAspectFor43(c.width, c.height, num, den);
        EXPECT_EQ(num, c.num) << c.width << "x" << c.height;
        EXPECT_EQ(den, c.den) << c.width << "x" << c.height;
    }
}

} // namespace
} // namespace orv
