// Resources 10, 13, 15, 17 and 18: the 256x256 coloured light maps. The show walks them with
// wrap-around, so each tiles seamlessly, and adds them frame after frame onto a decaying picture,
// so each is mostly dark with a few bright places.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// 10: warm sunlight glints; the light of the opening surface and of the final burn-out.
std::vector<uint8_t> DrawSunlightMap();
// 13: violet and blue nebula clouds; the turning warp of the middle of the show.
std::vector<uint8_t> DrawNebulaMap();
// 15: green and teal aurora curtains.
std::vector<uint8_t> DrawAuroraMap();
// 17: red and amber embers.
std::vector<uint8_t> DrawEmberMap();
// 18: cool blue-white starlight; the bump light.
std::vector<uint8_t> DrawStarlightMap();

} // namespace pictures
