// The CRT filter: three scanlines of the primaries read as one colour, and a picture without
// scanline structure keeps its colours.
#include "host/view/CrtFilter.h"
#include "machine/VgaScanout.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace orv {
namespace {

std::array<uint8_t, 3> Pixel(const std::vector<uint8_t>& rgb, uint32_t x, uint32_t y) {
    const uint8_t* p = &rgb[(y * ScreenWidth + x) * 3];
    return {p[0], p[1], p[2]};
}

TEST(CrtFilter, RedGreenAndBlueLinesBecomeOneGrey) {
    std::vector<uint8_t> rgb(ScreenBytes, 0);
    for (uint32_t y = 0; y < ScreenHeight; ++y)
        for (uint32_t x = 0; x < ScreenWidth; ++x) rgb[(y * ScreenWidth + x) * 3 + y % 3] = 255;
    ApplyCrtFilter(rgb.data());
    // A third of full light in each channel: sRGB 156.
    const std::array<uint8_t, 3> grey{156, 156, 156};
    for (uint32_t y : {1u, 2u, 3u, 200u, 398u}) EXPECT_EQ(Pixel(rgb, 17, y), grey) << y;
    // Line 0 has no line above and stands in for it: two thirds red, a third green.
    EXPECT_EQ(Pixel(rgb, 0, 0), (std::array<uint8_t, 3>{213, 156, 0}));
}

TEST(CrtFilter, PicturesWithoutScanlinesKeepEveryLevel) {
    // Column x holds level x mod 256 in all three channels on every line.
    std::vector<uint8_t> rgb(ScreenBytes);
    for (uint32_t i = 0; i < ScreenBytes; ++i) rgb[i] = static_cast<uint8_t>(i / 3 % ScreenWidth);
    const auto before = rgb;
    ApplyCrtFilter(rgb.data());
    EXPECT_EQ(rgb, before);
}

TEST(CrtFilter, LightSpreadsOneLineEachWay) {
    std::vector<uint8_t> rgb(ScreenBytes, 0);
    for (uint32_t i = 0; i < ScreenWidth * 3; ++i) rgb[100 * ScreenWidth * 3 + i] = 255;
    ApplyCrtFilter(rgb.data());
    EXPECT_EQ(Pixel(rgb, 5, 98)[0], 0);
    EXPECT_EQ(Pixel(rgb, 5, 99)[0], 156);
    EXPECT_EQ(Pixel(rgb, 5, 100)[0], 156);
    EXPECT_EQ(Pixel(rgb, 5, 101)[0], 156);
    EXPECT_EQ(Pixel(rgb, 5, 102)[0], 0);
}

} // namespace
} // namespace orv
