/*
 * Caches light maps in interleaved form, so an unchanged map costs a comparison instead of a
 * rebuild. TexelWords finds a slot by the map's address, or takes the least recently used one,
 * then rebuilds it if the bytes differ. SplitTexelWords undoes the packing once a caller has
 * gathered its texels.
 */
#include "effects/TexelWords.h"

#include "platform/WideVectors.h"
#include "resources/WorkBuffers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace orv {

namespace {

struct TexelCopy {
    const uint8_t* source = nullptr;
    std::vector<uint8_t> planes; // what `source` held when `words` were made
    std::vector<uint32_t> words;
    // Stamps start at 1, so a slot still at 0 is taken before one in use.
    uint64_t lastUse = 0;
};

// A scene adds light from two maps a frame at most, LightMapA and LightMapB.
std::array<TexelCopy, 2> TexelCopies;
uint64_t TexelCopyUses = 0;

void Interleave(const uint8_t* __restrict map, uint32_t* __restrict words) {
    for (uint32_t t = 0; t < MapPlaneSize; ++t) {
        // Plane bytes 1, 2 and 3 pack to 0x030201; the top byte stays 0.
        words[t] = uint32_t{map[t]} | uint32_t{map[MapPlaneSize + t]} << 8 |
                   uint32_t{map[2 * MapPlaneSize + t]} << 16;
    }
}

} // namespace

const uint32_t* TexelWords(const uint8_t* map) {
    // Plain iterator algorithms: the web build's C++ library has no range versions of them.
    auto copy = std::find_if(TexelCopies.begin(), TexelCopies.end(),
                             [map](const TexelCopy& c) { return c.source == map; });
    if (copy == TexelCopies.end()) {
        copy = std::min_element(
            TexelCopies.begin(), TexelCopies.end(),
            [](const TexelCopy& a, const TexelCopy& b) { return a.lastUse < b.lastUse; });
    }
    copy->lastUse = ++TexelCopyUses;
    // The address is tested first because a newly taken slot may have empty `planes`, which memcmp
    // must not read. A matching address alone is not enough, as the buffer may have been refilled.
    if (copy->source != map || std::memcmp(copy->planes.data(), map, LightMapSize) != 0) {
        copy->source = map;
        copy->planes.assign(map, map + LightMapSize);
        copy->words.resize(MapPlaneSize);
        Interleave(map, copy->words.data());
    }
    return copy->words.data();
}

ORV_WIDE_VECTORS void SplitTexelWords(const uint32_t* __restrict words, uint8_t* __restrict plane0,
                                      uint8_t* __restrict plane1, uint8_t* __restrict plane2,
                                      uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        plane0[k] = static_cast<uint8_t>(words[k]);
        plane1[k] = static_cast<uint8_t>(words[k] >> 8);
        plane2[k] = static_cast<uint8_t>(words[k] >> 16);
    }
}

} // namespace orv
