// Where the 320x400 picture goes in a window: at 4:3, with every scanline repeated a whole
// number of times so that none is thicker than its neighbours.
#pragma once

#include <cstdint>

namespace orv {

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window size for a vertical factor: 400 lines times it, 4:3.
PictureRect WindowSizeForScale(uint32_t scale);
// The largest vertical factor whose window fits in `width` x `height`, at least 1.
uint32_t LargestScaleThatFits(int width, int height);
// The picture centred in a window of `width` x `height`: the largest whole vertical factor that
// fits, or, in a window smaller than 533x400, the largest 4:3 area.
PictureRect PlacePicture(int width, int height);

} // namespace orv
