// A virtual PC in the show's video mode, with the display globals reset, and ways to read back
// what a page holds and what the monitor shows.
#pragma once

#include "display/DisplayMode.h"
#include "display/Fade.h"
#include "display/Page.h"
#include "machine/VgaScanout.h"
#include "resources/Frame.h"
#include "support/MachineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace orv::test {

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PageOffset = 0;
        FadeLevel = 0;
        std::memset(RgbFrame, 0, sizeof RgbFrame);
        std::memset(OverlayLayer, 0, sizeof OverlayLayer);
        SetDisplayMode();
    }

    // The palette entry that pixel x of `scanline` of the page at `page` holds.
    uint8_t PagePixel(uint32_t page, uint32_t x, uint32_t scanline) {
        return m->vga.Plane(static_cast<int>(x % 4))[page + scanline * 80 + x / 4];
    }
    // Every pixel of scanlines 0-399 of a page, 320 a line.
    std::vector<uint8_t> Page(uint32_t page) {
        std::vector<uint8_t> pixels(320 * 400);
        for (uint32_t y = 0; y < 400; ++y)
            for (uint32_t x = 0; x < 320; ++x) pixels[y * 320 + x] = PagePixel(page, x, y);
        return pixels;
    }
    std::vector<uint8_t> Screen() {
        std::vector<uint8_t> rgb(ScreenBytes);
        ScanOut(m->vga, rgb.data());
        return rgb;
    }
    std::array<uint8_t, 3> DacEntry(uint32_t entry) {
        const uint8_t* e = m->vga.Dac() + entry * 3;
        return {e[0], e[1], e[2]};
    }
    std::vector<uint8_t> DacEntries(uint32_t first, uint32_t count) {
        return {m->vga.Dac() + first * 3, m->vga.Dac() + (first + count) * 3};
    }

    TestMachine m;
};

} // namespace orv::test
