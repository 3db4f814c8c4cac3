// Resources 11 and 12: the two 320x133 pictures of the opening crossfade. The first shows a brass
// orrery on a dark study table; the second the sky it models, with the sun and planets at the
// same places, so that the crossfade turns the machine into the heavens.
#pragma once

#include "content/pictures/Master.h"

namespace pictures {

// 11: the brass orrery.
Mastered DrawOrreryPicture();
// 12: the sun and its planets in space.
Mastered DrawHeavensPicture();

} // namespace pictures
