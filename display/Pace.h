// The show's fractional rates: a rate k added to an 8-bit accumulator every step carries out k
// times in 256 steps.
#pragma once

#include <cstdint>

namespace orv {

// Adds `rate` to `pace` modulo 256 and returns the carry out of 8 bits (0 or 1).
inline uint8_t Pace(uint8_t& pace, uint8_t rate) {
    const uint32_t sum = uint32_t{pace} + rate;
    pace = static_cast<uint8_t>(sum);
    return static_cast<uint8_t>(sum >> 8);
}

} // namespace orv
