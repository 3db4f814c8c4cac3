/*
 * Window sizes come from whole multiples of 400 lines, and a picture is fitted by the largest such
 * multiple, then centred.
 */
#include "host/view/WindowLayout.h"

#include <algorithm>

namespace orv {

namespace {
constexpr int Lines = 400;

// The 4:3 width of a picture `height` lines high, rounded to the nearest pixel.
int WidthFor(int height) {
    // For 400 lines, 1601 / 3 gives 533; for 401, 1605 / 3 gives 535.
    return (height * 4 + 1) / 3;
}
} // namespace

PictureRect WindowSizeForScale(uint32_t scale) {
    const int height = Lines * static_cast<int>(scale);
    return {0, 0, WidthFor(height), height};
}

uint32_t LargestScaleThatFits(int width, int height) {
    uint32_t scale = 1;
    while (true) {
        const PictureRect next = WindowSizeForScale(scale + 1);
        if (next.width > width || next.height > height) return scale;
        ++scale;
    }
}

PictureRect PlacePicture(int width, int height) {
    PictureRect picture = WindowSizeForScale(LargestScaleThatFits(width, height));
    // Factor 1 is returned even when it does not fit: a 400x400 window then gets 400x300.
    if (picture.width > width || picture.height > height) {
        picture.height = std::min(height, width * 3 / 4);
        picture.width = WidthFor(picture.height);
    }
    picture.x = (width - picture.width) / 2;
    picture.y = (height - picture.height) / 2;
    return picture;
}

} // namespace orv
