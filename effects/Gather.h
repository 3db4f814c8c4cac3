// Single-byte reads from a table at scattered places, the one part of the map effects that no
// vector instruction of the baseline does. Eight bytes are read into one word before it is
// stored: a row written a byte at a time costs a store per byte, and the vector loads that then
// read the row back cannot take single-byte stores from the store buffer and wait for them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace orv {

inline constexpr bool GatherInWords = std::endian::native == std::endian::little;

// out[k] = table[index[k]] for `count` bytes.
inline void GatherBytes(const uint8_t* __restrict table, const uint16_t* __restrict index,
                        uint8_t* __restrict out, uint32_t count) {
    uint32_t k = 0;
    if constexpr (GatherInWords) {
        for (; k + 8 <= count; k += 8) {
            uint64_t word = 0;
#pragma GCC unroll 8
            for (uint32_t m = 0; m < 8; ++m) word |= uint64_t{table[index[k + m]]} << (8 * m);
            std::memcpy(out + k, &word, sizeof word);
        }
    }
    for (; k < count; ++k) out[k] = table[index[k]];
}

} // namespace orv
