// Resources 2-5: the four 160x100 pictures that spin on the picture quads. Each is a card of the
// sky (sun, moon, ringed planet, star) drawn in grey on a transparent ground: the show turns
// bytes below 8 into transparency and the rest into one of its two overlay colour ramps.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// The quads stretch a tile's 160 x 100 texels over a card twice as tall as it is wide; the cards
// are drawn in these square units and sampled down to texels.
inline constexpr double CardWidth = 120.0;
inline constexpr double CardHeight = 240.0;

// 2 (top left, violet ramp): the sun, with the show's name.
std::vector<uint8_t> DrawSunCard();
// 3 (top right, red ramp): the crescent moon among stars.
std::vector<uint8_t> DrawMoonCard();
// 4 (bottom left, violet ramp): the ringed planet.
std::vector<uint8_t> DrawPlanetCard();
// 5 (bottom right, red ramp): the eight-pointed star.
std::vector<uint8_t> DrawStarCard();

} // namespace pictures
