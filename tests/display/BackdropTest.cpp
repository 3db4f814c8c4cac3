// Full-screen backdrop pictures on the odd scanlines of both pages, and their faded palette.
#include "display/Backdrop.h"
#include "DisplayFixture.h"
#include "display/Overlay.h"
#include "resources/Picture.h"

namespace orv {
namespace {

using test::DisplayTest;

// A 320x200 picture whose pixel (x, y) has colour (x + 3y) mod 191 and whose palette bytes
// count up from 1 (so every component, entry 0's included, is non-zero).
std::vector<uint8_t> TestPicture() {
    std::vector<uint8_t> picture(PicturePixelOffset + 320 * 200);
    for (uint32_t i = 0; i < 768; ++i) picture[PicturePaletteOffset + i] = 1 + i % 63;
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 320; ++x)
            picture[PicturePixelOffset + y * 320 + x] = static_cast<uint8_t>((x + 3 * y) % 191);
    return picture;
}

TEST_F(DisplayTest, BackdropFillsTheOddScanlinesOfBothPages) {
    auto picture = TestPicture();
    PageOffset = PageSize; // the page being drawn does not matter
    ShowBackdrop(picture.data());
    EXPECT_EQ(FadeLevel, 63);
    for (uint32_t page : {0u, PageSize}) {
        auto pixels = Page(page);
        for (uint32_t s = 0; s < 400; ++s)
            for (uint32_t x = 0; x < 320; ++x) {
                const bool shown = s % 2 == 1 && s < 396;
                const uint32_t expected = shown ? (x + 3 * (s / 2)) % 191 + 1 : 0;
                ASSERT_EQ(pixels[s * 320 + x], expected) << page << ": " << x << "," << s;
            }
    }
}

TEST_F(DisplayTest, OpaqueOverlayLeavesTheBackdropBetweenItsScanlines) {
    auto picture = TestPicture();
    ShowBackdrop(picture.data());
    OverlayLayer[320 + 7] = 9;
    DrawOverlayOpaque();
    EXPECT_EQ(PagePixel(0, 7, 2), 201);
    EXPECT_EQ(PagePixel(0, 7, 3), (7 + 3) % 191 + 1);
    EXPECT_EQ(PagePixel(0, 8, 2), 192);
}

TEST_F(DisplayTest, BackdropPaletteIsFadedAndNeverTouchesEntryZero) {
    auto picture = TestPicture();
    const std::array<uint8_t, 3> entryZero{5, 6, 7};
    m->vga.Write8(0x3C8, 0);
    for (uint8_t c : entryZero) m->vga.Write8(0x3C9, c);
    const auto overlay = DacEntries(192, 64);

    for (uint8_t fade : {0, 20, 63}) {
        FadeLevel = fade;
        LoadBackdropPalette(picture.data());
        for (uint32_t i = 0; i < 573; ++i) {
            const int original = picture[PicturePaletteOffset + i];
            ASSERT_EQ(m->vga.Dac()[3 + i], std::max(original - fade, 0)) << "fade " << int(fade);
        }
    }
    EXPECT_EQ(DacEntry(0), entryZero);
    EXPECT_EQ(DacEntries(192, 64), overlay);
}

} // namespace
} // namespace orv
