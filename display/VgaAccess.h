// The register writes that every display operation makes: the Sequencer Map Mask, and palette
// uploads through the DAC write index and data port.
#pragma once

#include <cstdint>

namespace orv {

// Sequencer register 02h: later window writes reach the planes whose bits are set.
void SelectPlanes(uint8_t mask);

// DAC entries from `first` on take `count` components. The clock interrupt also uploads
// palettes, and the DAC's write index is shared, so an upload holds interrupts off throughout.
void UploadPalette(uint8_t first, const uint8_t* components, uint32_t count);

} // namespace orv
