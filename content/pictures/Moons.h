// Resources 6-9: four 128x128 phases of the moon that morph into each other as a grey warp. The
// show inverts them (dark bytes shine), so the lit side of the moon is drawn dark on white.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// 6: a thin waxing crescent.
std::vector<uint8_t> DrawCrescentMoon();
// 7: the first quarter.
std::vector<uint8_t> DrawHalfMoon();
// 8: the waxing gibbous moon.
std::vector<uint8_t> DrawGibbousMoon();
// 9: the full moon.
std::vector<uint8_t> DrawFullMoon();

} // namespace pictures
