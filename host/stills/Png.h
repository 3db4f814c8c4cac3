// PNG files of RGB pictures, compressed with zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Encodes `width` x `height` pixels of three bytes (red, green, blue), rows top to bottom.
// Returns an empty string on success, otherwise what went wrong.
std::string EncodePng(const uint8_t* rgb, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& png);
// Encodes and writes to `descriptor`, a file open for writing.
std::string WritePng(int descriptor, const uint8_t* rgb, uint32_t width, uint32_t height);

} // namespace orv
