// The video mode, the pages and the flip as the monitor sees them.
#include "DisplayFixture.h"
#include "display/Overlay.h"
#include "display/PaletteTables.h"
#include "display/Present.h"
#include "platform/Platform.h"

#include <algorithm>

namespace orv {
namespace {

using test::DisplayTest;

bool AllBlack(const std::vector<uint8_t>& rgb, uint32_t firstLine, uint32_t lines) {
    return std::all_of(rgb.begin() + firstLine * 960, rgb.begin() + (firstLine + lines) * 960,
                       [](uint8_t c) { return c == 0; });
}

// Draws into the page at PageOffset and leaves the flip to the caller. The ramps must be loaded as
// well, since the mode set leaves entries 0-191 black.
void WhiteFrameAndOverlay() {
    std::fill(std::begin(RgbFrame), std::end(RgbFrame), 63);
    std::fill(std::begin(OverlayLayer), std::end(OverlayLayer), 40);
    UploadRampPalette();
    PresentRgbFrame();
    DrawOverlay();
}

TEST_F(DisplayTest, ModeSetLeavesTheShowsRegistersMemoryAndPalette) {
    EXPECT_EQ(VgaWindow, 0xA0000u - LinearBase());
    EXPECT_EQ(m->vga.Mode(), 0x13);
    EXPECT_EQ(m->vga.Sequencer(0x04), 0x06);
    EXPECT_EQ(m->vga.Sequencer(0x02), 0x0F);
    EXPECT_EQ(m->vga.Crtc(0x14), 0x00);
    EXPECT_EQ(m->vga.Crtc(0x17), 0xE3);
    // With no scanline doubling there are 400 separate lines; offset 0x28 counts words, so a line
    // takes 80 bytes in each of four planes, the layout PagePixel reads.
    EXPECT_EQ(m->vga.Crtc(0x09), 0x00);
    EXPECT_EQ(m->vga.Crtc(0x13), 0x28);
    EXPECT_EQ(m->vga.PixelMask(), 0x00);
    EXPECT_EQ(DacEntries(0, 192), std::vector<uint8_t>(576, 0)) << "ramps wait for the fade-in";
    EXPECT_EQ(DacEntries(192, 32), std::vector<uint8_t>(OverlayRampA.begin(), OverlayRampA.end()));
    EXPECT_EQ(DacEntries(224, 32), std::vector<uint8_t>(OverlayRampB.begin(), OverlayRampB.end()));
}

TEST_F(DisplayTest, ModeSetClearsAllFourPlanes) {
    BiosSetVideoMode(0x93); // a mode set that keeps memory, so that the clear has work to do
    // Index 2 is the sequencer's map mask; 0x0F enables writes to all four planes.
    PortOut16(0x3C4, 0x0F02);
    VgaFill(VgaWindow, 0x55, 65536);
    SetDisplayMode();
    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = m->vga.Plane(p);
        EXPECT_TRUE(std::all_of(plane, plane + 65536, [](uint8_t v) { return v == 0; }));
    }
}

TEST_F(DisplayTest, NothingIsVisibleBeforeTheFirstFlip) {
    WhiteFrameAndOverlay();
    // The page is already drawn, but pixel mask 0 turns every pixel into entry 0, which is black,
    // until the flip opens the mask.
    EXPECT_TRUE(AllBlack(Screen(), 0, 400));
    FlipPage();
    EXPECT_EQ(m->vga.PixelMask(), 0xFF);
    auto rgb = Screen();
    EXPECT_FALSE(AllBlack(rgb, 0, 396));
    // Overlay value 40 covers everything: entry 232, the ninth colour of OverlayRampB.
    EXPECT_EQ(rgb[0], DacTo8Bit(OverlayRampB[8 * 3]));
    EXPECT_EQ(rgb[1], DacTo8Bit(OverlayRampB[8 * 3 + 1]));
}

TEST_F(DisplayTest, ScanlinesBelow396StayBlackOnBothPages) {
    for (uint32_t page : {0u, PageSize}) {
        PageOffset = page;
        WhiteFrameAndOverlay();
        DrawOverlayOpaque();
        FlipPage();
        EXPECT_TRUE(AllBlack(Screen(), 396, 4));
        EXPECT_FALSE(AllBlack(Screen(), 395, 1));
    }
}

TEST_F(DisplayTest, DrawingIntoTheHiddenPageChangesNothingUntilTheFlip) {
    FlipPage(); // page 0 shown
    PageOffset ^= PageSize;
    auto shown = Screen();
    WhiteFrameAndOverlay();
    // The palette upload acts at once on both pages; the shown page stays the same because its
    // cleared pixels all use entry 0, which remains black.
    EXPECT_EQ(Screen(), shown);
    FlipPage();
    EXPECT_EQ(m->vga.StartAddress(), PageSize);
    EXPECT_NE(Screen(), shown);
}

TEST_F(DisplayTest, RetraceAfterTheFlipShowsThePicture) {
    std::vector<uint8_t> seen;
    const Subscription retraces = m->vga.OnRetrace([&] {
        const uint8_t* image = m->vga.RetraceImage();
        seen.assign(image, image + ScreenBytes);
    });
    RgbFrame[0] = 47; // red level 47 of pixel (0, 0): scanline 0 in entry 47, pure red
    UploadRampPalette();
    PresentRgbFrame();
    FlipPage(); // in the deterministic machine this also moves time on by one frame
    m->AdvanceTo(m->scheduler.Now() + RetraceCycles(1) + 1);
    // Stops here if no retrace ran, as the reads below would then index an empty vector.
    ASSERT_EQ(seen.size(), ScreenBytes);
    EXPECT_EQ(seen[0], 255);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[3], 0) << "pixel 1 is black";
}

} // namespace
} // namespace orv
