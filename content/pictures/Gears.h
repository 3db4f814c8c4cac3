// Resource 14: a 256x256 field of clockwork gears that tiles. The show adds it to the overlay
// less a rising threshold, so low values erode first: teeth, then rims, then spokes, then hubs.
// It is also added as a grey warp at a quarter of its value, so the whole map stays below 64.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

std::vector<uint8_t> DrawGearField();

} // namespace pictures
