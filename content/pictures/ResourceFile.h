// The whole resource file: the twenty resources in their fixed order and sizes.
#pragma once

#include "content/pictures/Master.h"

#include <cstdint>
#include <vector>

namespace pictures {

// How far what the screen shows of one picture lies from what was intended.
struct PictureReport {
    uint32_t index = 0;
    const char* name = "";
    ColourError error;
};

// Draws every resource and joins them at the offsets the show's loader uses; ends the program
// with a message if one comes out at the wrong size. Adds a report for every picture to
// `reports` when it is given.
std::vector<uint8_t> BuildResourceFile(std::vector<PictureReport>* reports = nullptr);

} // namespace pictures
