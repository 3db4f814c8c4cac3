// Resources 10, 13, 15, 17 and 18: the 256x256 coloured light maps. The show walks them with
// wrap-around, so each tiles seamlessly, and adds them frame after frame onto a decaying picture.
// Each covers most of its area with a dim field of colour, so that wherever the light falls the
// surface shows, and carries brighter structure (arms, clusters, rays) that moves over it.
#pragma once

#include "content/pictures/Master.h"

namespace pictures {

// 10: two rayed suns, gold clusters and amber haze; the light of the opening surface and of the
// final burn-out.
Mastered DrawSunlightMap();
// 13: a violet nebula with a rose spiral galaxy, a teal one and star clusters; the turning warp of
// the middle of the show.
Mastered DrawNebulaMap();
// 15: green aurora curtains with violet fringes over teal.
Mastered DrawAuroraMap();
// 17: red and amber embers over a smouldering bed.
Mastered DrawEmberMap();
// 18: blue-white starlight with a milky spiral and clusters; the bump light.
Mastered DrawStarlightMap();

} // namespace pictures
