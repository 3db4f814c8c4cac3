// What every display operation does to reach the VGA: split rows into the four planes, select
// planes with the Sequencer Map Mask, and upload palettes through the DAC index and data ports.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t ScanlineBytes = 80; // per plane

// The most rows of 320 pixels that a display operation stores at once.
inline constexpr uint32_t PlanarRowsMax = 200;
// PlanarRows[p][r]: the 80 bytes that plane p holds of row r, pixels p, p + 4, ..., each plus an
// addend. One buffer for every display operation, each done with it before it returns.
extern uint8_t PlanarRows[4][PlanarRowsMax][ScanlineBytes];

// Fills PlanarRows from `rows` rows of 320 pixels, `pitch` bytes apart, adding `add` (modulo 256)
// to each pixel.
void SplitIntoPlanes(const uint8_t* pixels, uint32_t pitch, uint32_t rows, uint8_t add);

// Sequencer register 02h: later window writes reach the planes whose bits are set.
void SelectPlanes(uint8_t mask);

// DAC entries from `first` on take `count` components. The clock interrupt also uploads
// palettes, and the DAC's write index is shared, so an upload holds interrupts off throughout.
void UploadPalette(uint8_t first, const uint8_t* components, uint32_t count);

} // namespace orv
