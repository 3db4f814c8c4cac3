// Resources 10, 13, 15, 17 and 18: the 256x256 coloured light maps. The show walks them with
// wrap-around, so each tiles seamlessly, and adds them frame after frame onto a decaying picture.
// Each leaves about half of its area dark, so that light is shaped by black and the frame keeps
// its contrast where two maps add, and carries brighter structure (arms, clusters, rays) that
// moves over it; nothing in them is finer than a few texels.
#pragma once

#include "content/pictures/Master.h"

namespace pictures {

// 10: the face of the sun, glowing gold with fine granulation, spots, faculae and a flare, dark
// filaments along its diagonals; the light of the opening surface and of the final burn-out.
Mastered DrawSunlightMap();
// 13: a night sky of deep blue clouds, violet filaments and black dust lanes, two small spiral
// galaxies and stars; the turning warp of the middle of the show.
Mastered DrawNebulaMap();
// 15: folded sheets of copper and rose light with verdigris patches, dark seams between.
Mastered DrawCopperMap();
// 17: red and amber embers, black between them.
Mastered DrawEmberMap();
// 18: silver-blue night mist in patches, a milky spiral and clusters; the bump light.
Mastered DrawStarlightMap();

} // namespace pictures
