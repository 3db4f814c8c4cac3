// The whole resource file: the twenty resources in their fixed order and sizes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pictures {

inline constexpr int ResourceCount = 20;

// Size in bytes of each resource; the file is their concatenation, with no header of its own.
inline constexpr std::array<uint32_t, ResourceCount> ResourceSizes = {
    170240, 42560, 16000, 16000, 16000, 16000, 16384, 16384, 16384, 16384,
    66314,  43338, 43338, 66314, 65536, 66314, 64778, 66314, 66314, 43338,
};

// Draws every resource and joins them; ends the program with a message if one comes out at the
// wrong size.
std::vector<uint8_t> BuildResourceFile();

} // namespace pictures
