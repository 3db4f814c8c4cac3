// Resource 19: the star chart of the lit surface in its own colours (navy plate, gold lines, brass
// frame), under a soft light. The show loads it at a quarter of a quarter of its level, as the
// dim ground under the bump light, so it lines up pixel for pixel with the light coordinates.
#pragma once

#include "content/pictures/Surface.h"

#include "content/pictures/Master.h"

namespace pictures {

Mastered DrawDimChart(const Image<SurfaceSample>& surface);

} // namespace pictures
