// Resource 16: the 320x200 backdrop behind the tunnel, a brass-rimmed star chart. Its colours
// 0-190 become palette entries 1-191; the overlay owns the rest, so no pixel uses 191-255.
#pragma once

#include "content/pictures/Master.h"

namespace pictures {

inline constexpr int BackdropColours = 191;

Mastered DrawStarChart();

} // namespace pictures
