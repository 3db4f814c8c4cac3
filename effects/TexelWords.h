// A light map's three planes side by side, one word a texel, for the effects that read all three
// planes at the same place: one scattered read a texel where the planes take three.
#pragma once

#include <cstdint>

namespace orv {

// Texel v * 256 + u of `map` (three 256x256 planes) as plane 0 | plane 1 << 8 | plane 2 << 16.
// The words are kept beside a copy of the planes they were made from and made anew whenever
// `map` no longer holds those bytes: scenes load new maps into the same buffers, and fuzzing and
// tests write maps at will. Valid until the next call.
const uint32_t* TexelWords(const uint8_t* map);

// Byte c of words[k] to planeC[k], for `count` words.
void SplitTexelWords(const uint32_t* __restrict words, uint8_t* __restrict plane0,
                     uint8_t* __restrict plane1, uint8_t* __restrict plane2, uint32_t count);

} // namespace orv
