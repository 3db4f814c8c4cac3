// The real window on a virtual X server: the picture on the X screen is the retrace image,
// every scanline repeated exactly twice at --scale 2 and the width at 4:3; Escape typed on the
// X keyboard reaches the virtual keyboard port.
#include "host/window/Window.h"
#include "display/DisplayMode.h"
#include "display/Fade.h"
#include "display/Overlay.h"
#include "display/Page.h"
#include "display/Present.h"
#include "host/view/WindowLayout.h"
#include "machine/VgaScanout.h"
#include "platform/Platform.h"
#include "resources/Frame.h"
#include "support/MachineFixture.h"

#include "VirtualX.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orv {
namespace {

TEST(WindowLayout, WholeScanlinesAt4To3) {
    EXPECT_EQ(WindowSizeForScale(1).width, 533);
    EXPECT_EQ(WindowSizeForScale(2).width, 1067);
    EXPECT_EQ(WindowSizeForScale(3).height, 1200);
    EXPECT_EQ(LargestScaleThatFits(1280, 1024), 2u);
    EXPECT_EQ(LargestScaleThatFits(1600, 1200), 3u);
    EXPECT_EQ(LargestScaleThatFits(100, 100), 1u);
    struct Case {
        int width, height;
        PictureRect expected;
    };
    for (const Case& c :
         {Case{1067, 800, {0, 0, 1067, 800}}, Case{1920, 1080, {426, 140, 1067, 800}},
          Case{2000, 1199, {466, 199, 1067, 800}}, Case{400, 900, {0, 300, 400, 300}}}) {
        const PictureRect r = PlacePicture(c.width, c.height);
        EXPECT_EQ(
            (std::vector<int>{r.x, r.y, r.width, r.height}),
            (std::vector<int>{c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.width << "x" << c.height;
    }
}

// Gradients in the three channels and an overlay frame with a diagonal, presented and flipped.
void DrawTestPicture() {
    SetDisplayMode();
    FadeLevel = 0;
    UploadRampPalette();
    for (uint32_t r = 0; r < 133; ++r)
        for (uint32_t x = 0; x < 320; ++x) {
            RgbFrame[r * 320 + x] = static_cast<uint8_t>(x * 63 / 319);
            RgbFrame[RgbPlaneStride + r * 320 + x] = static_cast<uint8_t>(r * 63 / 131);
            RgbFrame[2 * RgbPlaneStride + r * 320 + x] = static_cast<uint8_t>(63 - x * 63 / 319);
        }
    ClearOverlay();
    for (uint32_t q = 0; q < 198; ++q)
        for (uint32_t x = 0; x < 320; ++x)
            if (q < 4 || q > 193 || x < 4 || x > 315 || x == q + 60)
                OverlayLayer[q * 320 + x] = static_cast<uint8_t>(1 + (x + q) % 63);
    PresentRgbFrame();
    DrawOverlay();
    FlipPage();
}

TEST(Window, ShowsTheRetraceImageScaledOnTheXScreen) {
    if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    test::VirtualX x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", x.Display().c_str(), 1);

    test::TestMachine m;
    PageOffset = 0;
    DrawTestPicture();
    std::vector<uint8_t> expected;
    const Subscription retraces = m->vga.OnRetrace([&] {
        const uint8_t* image = m->vga.RetraceImage();
        expected.assign(image, image + ScreenBytes);
    });
    WindowSettings settings;
    settings.scale = 2;
    std::string error;
    auto window = Window::Open(*m.machine, settings, error);
    ASSERT_TRUE(window) << error;
    // Retraces, with pauses so that the window presents more than once and X catches up.
    for (int i = 0; i < 5; ++i) {
        m->AdvanceTo(m->scheduler.Now() + RetraceCycles(1) + 1);
        usleep(100000);
    }

    int width = 0, height = 0;
    auto screen = x.Grab(width, height);
    ASSERT_EQ(screen.size(), static_cast<size_t>(width) * height);
    // The picture is centred on the screen: 1067x800 at (106, 112).
    const PictureRect place{(width - 1067) / 2, (height - 800) / 2, 1067, 800};
    auto at = [&](int sx, int sy) { return screen[static_cast<size_t>(sy) * width + sx]; };
    auto emulated = [&](uint32_t column, uint32_t line) {
        const uint8_t* p = &expected[(line * ScreenWidth + column) * 3];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    };
    ASSERT_EQ(expected.size(), ScreenBytes);
    uint32_t mismatches = 0;
    for (uint32_t line = 0; line < ScreenHeight; ++line)
        for (uint32_t column = 0; column < ScreenWidth; ++column) {
            // The middle of the column's pixels, on both of the line's two screen rows.
            const int sx = place.x + static_cast<int>((2 * column + 1) * place.width / 640);
            for (int row = 0; row < 2; ++row)
                mismatches +=
                    at(sx, place.y + 2 * static_cast<int>(line) + row) != emulated(column, line);
        }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(at(place.x - 1, place.y + 10), 0u) << "black left of the picture";
    EXPECT_NE(at(place.x, place.y + 10), 0u) << "the overlay frame starts at the picture's edge";
    EXPECT_NE(at(place.x + place.width - 1, place.y + 10), 0u);
    EXPECT_EQ(at(place.x + place.width, place.y + 10), 0u);

    // Escape typed on the X keyboard, over the window.
    if (system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    const std::string type = "DISPLAY=" + x.Display() + " xdotool mousemove 640 512 key Escape";
    ASSERT_EQ(system(type.c_str()), 0);
    // The window looks at its events when it presents; give it retraces until it has.
    auto retracesUntilPort = [&](uint8_t code, int tries = 100) {
        for (int i = 0; i < tries && m->keyboard.Read8(0x60) != code; ++i) {
            m->AdvanceTo(m->scheduler.Now() + RetraceCycles(1) + 1);
            usleep(20000);
        }
        return m->keyboard.Read8(0x60);
    };
    EXPECT_EQ(retracesUntilPort(0x01), 0x01);
    EXPECT_EQ(retracesUntilPort(0x81, 10), 0x01) << "held until the show has looked";
    m->FrameDrawn(); // the show has looked: the release may come through now
    EXPECT_EQ(retracesUntilPort(0x81), 0x81);
    window.reset();
    unsetenv("DISPLAY");
}

} // namespace
} // namespace orv
