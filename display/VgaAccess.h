// What every display operation does to reach the VGA: split rows into the four planes, select
// planes with the Sequencer Map Mask, and upload palettes through the DAC index and data ports.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace orv {

inline constexpr uint32_t ScanlineBytes = 80; // per plane

// The 80 bytes that one plane holds of a 320-pixel row: pixels plane, plane + 4, ..., each
// plus `add` (modulo 256). Inline, so that the callers' loops over the planes can unroll it.
inline void PlaneBytes(const uint8_t* row, uint32_t plane, uint8_t add, uint8_t* bytes) {
    static_assert(std::endian::native == std::endian::little, "pixel x is byte x % 4 of a group");
    for (uint32_t i = 0; i < ScanlineBytes; ++i) {
        // Whole groups of four pixels are read and the plane's byte taken out, which compilers
        // turn into vector shuffles where single bytes four apart they do not.
        uint32_t group;
        std::memcpy(&group, row + 4 * i, sizeof group);
        bytes[i] = static_cast<uint8_t>((group >> (8 * plane)) + add);
    }
}

// Sequencer register 02h: later window writes reach the planes whose bits are set.
void SelectPlanes(uint8_t mask);

// DAC entries from `first` on take `count` components. The clock interrupt also uploads
// palettes, and the DAC's write index is shared, so an upload holds interrupts off throughout.
void UploadPalette(uint8_t first, const uint8_t* components, uint32_t count);

} // namespace orv
