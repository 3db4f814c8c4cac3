/*
 * Converts small pictures made in memory into separate red, green and blue planes, and tiles of
 * bytes into levels in the shared atlas, then compares single bytes of the result. The plane
 * conversion takes its shift from the global PlaneShift rather than from an argument, so each
 * picture test sets it before converting. Output that must stay untouched is filled with 0xEE
 * beforehand, a value none of the expected levels has.
 */
#include "resources/Picture.h"

#include "resources/WorkBuffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

// A picture of `count` pixels whose palette entry 1 is (63, 32, 0) and entry 2 a corrupt
// (255, 64, 127); pixel i uses index i % 3.
std::vector<uint8_t> MakePicture(uint32_t count) {
    std::vector<uint8_t> picture(PicturePixelOffset + count, 0);
    const uint8_t entries[] = {63, 32, 0, 255, 64, 127};
    // The 3 skips palette entry 0, which stays (0, 0, 0), so pixels of index 0 are black in all
    // three planes.
    std::copy(std::begin(entries), std::end(entries), picture.begin() + PicturePaletteOffset + 3);
    for (uint32_t i = 0; i < count; ++i) picture[PicturePixelOffset + i] = i % 3;
    return picture;
}

TEST(Picture, PlanesAreCountApartAndShifted) {
    const uint32_t count = 7;
    const auto picture = MakePicture(count);
    // The shift divides each level and drops the remainder: 63 >> 2 = 15 and 32 >> 2 = 8, then 63
    // >> 3 = 7 and 32 >> 3 = 4.
    const struct {
        uint8_t shift;
        uint8_t red, green, blue;
    } cases[] = {{0, 63, 32, 0}, {2, 15, 8, 0}, {3, 7, 4, 0}};
    for (const auto& c : cases) {
        std::vector<uint8_t> planes(3 * count + 1, 0xEE);
        PlaneShift = c.shift;
        PictureToPlanes(picture.data(), planes.data(), count);
        // Pixels 1 and 4 are the ones among the seven that use palette entry 1, since 1 % 3 = 4 %
        // 3 = 1.
        for (const uint32_t i : {1u, 4u}) {
            EXPECT_EQ(planes[i], c.red) << int{c.shift};
            EXPECT_EQ(planes[count + i], c.green) << int{c.shift};
            EXPECT_EQ(planes[2 * count + i], c.blue) << int{c.shift};
        }
        EXPECT_EQ(planes[0], 0);
        EXPECT_EQ(planes[3 * count], 0xEE) << "nothing written past the blue plane";
    }
}

TEST(Picture, ShiftCarriesOverToTheNextConversion) {
    const auto picture = MakePicture(3);
    std::vector<uint8_t> planes(9);
    PlaneShift = 3;
    PictureToPlanes(picture.data(), planes.data(), 3);
    PictureToPlanes(picture.data(), planes.data(), 3); // the caller leaves PlaneShift alone
    EXPECT_EQ(planes[1], 7);
    EXPECT_EQ(PlaneShift, 3);
}

// Pixel 2 uses the entry (255, 64, 127). The expected levels are the low six bits of each: 63, 0
// and 63, so 64 wraps to black instead of being clamped to 63.
TEST(Picture, CorruptPaletteStillGivesSixBitLevels) {
    const auto picture = MakePicture(3);
    std::vector<uint8_t> planes(9);
    PlaneShift = 0;
    PictureToPlanes(picture.data(), planes.data(), 3);
    EXPECT_EQ(planes[2], 63);
    EXPECT_EQ(planes[3 + 2], 0);
    EXPECT_EQ(planes[6 + 2], 63);
}

TEST(Picture, TilesBecomeOverlayLevelsOnTheirRamp) {
    std::vector<uint8_t> tile(TileWidth * TileHeight, 0);
    const uint8_t bytes[] = {0, 7, 8, 255, 100};
    std::copy(std::begin(bytes), std::end(bytes), tile.begin());
    tile.back() = 16;
    std::fill(std::begin(TileAtlas), std::end(TileAtlas), 0xEE);

    TileToAtlas(tile.data(), 0, 0);
    TileToAtlas(tile.data(), 100 * 320 + 160, 32);
    // Levels are the byte divided by 8: 7 gives 0, 100 gives 12 and 255 gives 31. The ramp's base
    // of 32 is added only to levels above 0, so bytes 0 and 7 stay 0 on this ramp too.
    const uint8_t left[] = {0, 0, 1, 31, 12};
    const uint8_t right[] = {0, 0, 33, 63, 44};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(TileAtlas[i], left[i]) << i;
        EXPECT_EQ(TileAtlas[100 * 320 + 160 + i], right[i]) << i;
    }
    // The last tile byte lands on row 99, column 159 of the tile; rows are 320 apart.
    EXPECT_EQ(TileAtlas[99 * 320 + 159], 2);
    // The same last byte in the second tile: 16 / 8 = 2, plus the base of 32.
    EXPECT_EQ(TileAtlas[199 * 320 + 319], 34);
    EXPECT_EQ(TileAtlas[160], 0xEE) << "the neighbouring tile is untouched";
    EXPECT_EQ(TileAtlas[100 * 320 + 159], 0xEE);
}

} // namespace
} // namespace orv
