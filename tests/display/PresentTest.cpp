// The RgbFrame and the overlay on the page, checked pixel by pixel against where the layout says
// each level belongs.
#include "display/Present.h"
#include "DisplayFixture.h"
#include "display/Overlay.h"
#include "effects/Blend.h"

#include <random>

namespace orv {
namespace {

using test::DisplayTest;

// The same seed gives the same levels on every platform, as mt19937 is fully specified and no
// library distribution is used. With zeroPercent at 0 no level is zero, so a pixel that was never
// drawn stands out from one that was.
void RandomLevels(uint8_t* levels, uint32_t count, uint32_t seed, uint32_t zeroPercent = 0) {
    std::mt19937 random(seed);
    for (uint32_t i = 0; i < count; ++i)
        levels[i] = random() % 100 < zeroPercent ? 0 : static_cast<uint8_t>(1 + random() % 63);
}

// Scanline 395, for example, must hold row 131 of the blue plane, and a blue level 63 there
// becomes entry 191.
TEST_F(DisplayTest, EveryPictureRowBecomesARedAGreenAndABlueScanline) {
    RandomLevels(RgbFrame, RgbFrameSize, 1);
    PageOffset = PageSize;
    PresentRgbFrame();
    auto page = Page(PageSize);
    for (uint32_t s = 0; s < 396; ++s) {
        const uint32_t row = s / 3, channel = s % 3;
        for (uint32_t x = 0; x < 320; ++x) {
            const uint8_t level = RgbFrame[channel * RgbPlaneStride + row * 320 + x];
            ASSERT_EQ(page[s * 320 + x], level + 64 * channel) << "x " << x << " scanline " << s;
        }
    }
    // The whole RgbFrame was filled with non-zero levels, so reading one row too many would leave
    // marks here.
    for (uint32_t i = 396 * 320; i < page.size(); ++i) ASSERT_EQ(page[i], 0) << "row 132 unread";
    EXPECT_EQ(Page(0), std::vector<uint8_t>(320 * 400, 0)) << "the other page is untouched";
    // The map mask is left on plane 3 alone, so whatever draws next has to select its own planes.
    EXPECT_EQ(m->vga.Sequencer(0x02), 0x08);
}

// Level 0 is written like any other level, so black lands in entry 64 or 128 on the green and blue
// scanlines, not in entry 0.
TEST_F(DisplayTest, RampEndsLandInTheirEntries) {
    // Columns 0 and 1: levels 0 and 63 of every channel.
    for (uint32_t c = 0; c < 3; ++c) RgbFrame[c * RgbPlaneStride + 1] = 63;
    PresentRgbFrame();
    const std::array<uint32_t, 3> expectedZero{0, 64, 128}, expectedTop{63, 127, 191};
    for (uint32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(PagePixel(0, 0, c), expectedZero[c]);
        EXPECT_EQ(PagePixel(0, 1, c), expectedTop[c]);
    }
}

TEST_F(DisplayTest, AnEmptyOverlayLeavesThePageAsPresented) {
    RandomLevels(RgbFrame, RgbFrameSize, 2);
    PresentRgbFrame();
    auto before = Page(0);
    DrawOverlay();
    EXPECT_EQ(Page(0), before);
}

TEST_F(DisplayTest, OneOverlayPixelChangesExactlyTwoScreenPixels) {
    PresentRgbFrame();
    // The four columns fall in planes 0, 3, 1 and 2, and row 197 is the last one shown, on
    // scanlines 394 and 395.
    for (auto [x, q] : {std::pair{0u, 0u}, {319u, 197u}, {161u, 66u}, {2u, 1u}}) {
        auto before = Page(0);
        OverlayLayer[q * 320 + x] = 5;
        DrawOverlay();
        // Cleared at once, so that the next case again draws a single overlay pixel.
        OverlayLayer[q * 320 + x] = 0;
        auto after = Page(0);
        uint32_t changed = 0;
        for (uint32_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
        EXPECT_EQ(changed, 2u);
        EXPECT_EQ(after[2 * q * 320 + x], 197);
        EXPECT_EQ(after[(2 * q + 1) * 320 + x], 197);
        PresentRgbFrame();
    }
}

TEST_F(DisplayTest, BusyOverlayCoversItsTwoScanlinesWhereverItIsNotZero) {
    RandomLevels(RgbFrame, RgbFrameSize, 3);
    RandomLevels(OverlayLayer, OverlaySize, 4, 50);
    PresentRgbFrame();
    auto before = Page(0);
    DrawOverlay();
    auto page = Page(0);
    for (uint32_t s = 0; s < 400; ++s)
        for (uint32_t x = 0; x < 320; ++x) {
            // Each overlay row covers two scanlines. Rows 198 and 199 hold random levels as well
            // but must not reach the page.
            const uint8_t v = s < 396 ? OverlayLayer[(s / 2) * 320 + x] : 0;
            ASSERT_EQ(page[s * 320 + x], v ? v + 192 : before[s * 320 + x]) << x << "," << s;
        }
}

TEST_F(DisplayTest, OpaqueOverlayOfAnEmptyLayerPaintsTheEvenScanlinesInEntry192) {
    RandomLevels(RgbFrame, RgbFrameSize, 5);
    PresentRgbFrame();
    auto before = Page(0);
    DrawOverlayOpaque();
    auto page = Page(0);
    for (uint32_t s = 0; s < 400; ++s)
        for (uint32_t x = 0; x < 320; ++x) {
            // Unlike DrawOverlay, level 0 is painted here, as entry 192. The odd scanlines keep
            // what was there, and the last painted line is 394, for row 197.
            const bool painted = s % 2 == 0 && s <= 394;
            ASSERT_EQ(page[s * 320 + x], painted ? 192 : before[s * 320 + x]) << x << "," << s;
        }
}

TEST_F(DisplayTest, ClearAndDecayOverlay) {
    RandomLevels(OverlayLayer, OverlaySize, 6);
    OverlayLayer[0] = 63;
    OverlayLayer[1] = 2;
    OverlayLayer[63999] = 0;
    OverlayLayer[2] = 255; // not a level, yet remapped like one
    // Taken after the hand-set bytes, because the decay works in place and the old levels are
    // needed for the comparison below.
    std::vector<uint8_t> before(OverlayLayer, OverlayLayer + OverlaySize);
    DecayOverlay();
    EXPECT_EQ(OverlayLayer[0], 52);
    EXPECT_EQ(OverlayLayer[1], 0);
    EXPECT_EQ(OverlayLayer[2], 212);
    for (uint32_t i = 0; i < OverlaySize; ++i) ASSERT_EQ(OverlayLayer[i], DecayTable[before[i]]);
    ClearOverlay();
    EXPECT_EQ(std::vector<uint8_t>(OverlayLayer, OverlayLayer + OverlaySize),
              std::vector<uint8_t>(OverlaySize, 0));
}

} // namespace
} // namespace orv
