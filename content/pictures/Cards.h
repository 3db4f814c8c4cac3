// Resources 2-5: the four 160x100 pictures that spin on the picture quads. Each is a card of the
// sky (sun, moon, ringed planet, star), one bold symbol on a ground of its own inside a white
// frame, mirror-symmetric because the quads show the back mirrored. The show turns bytes below
// 8 into transparency and the rest into levels of its two swinging overlay colour ramps.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// The quads stretch a tile's 160 x 100 texels over a card twice as tall as it is wide; the cards
// are drawn in these square units and sampled down to texels.
inline constexpr double CardWidth = 120.0;
inline constexpr double CardHeight = 240.0;

// 2 (top left): a gold sun on deep violet-maroon, its upright rays the card's length.
std::vector<uint8_t> DrawSunCard();
// 3 (top right): a pale crescent on its back on black, among stars.
std::vector<uint8_t> DrawMoonCard();
// 4 (bottom left): the ringed planet on deep violet-maroon.
std::vector<uint8_t> DrawPlanetCard();
// 5 (bottom right): a white compass star on black.
std::vector<uint8_t> DrawStarCard();

} // namespace pictures
