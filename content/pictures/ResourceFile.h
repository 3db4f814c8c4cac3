// The whole resource file: the twenty resources in their fixed order and sizes.
#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// Draws every resource and joins them at the offsets the show's loader uses; ends the program
// with a message if one comes out at the wrong size.
std::vector<uint8_t> BuildResourceFile();

} // namespace pictures
