#include "display/VgaAccess.h"

#include "platform/Hardware.h"
#include "platform/Platform.h"

namespace orv {

void SelectPlanes(uint8_t mask) {
    constexpr uint8_t MapMask = 0x02;
    PortOut16(VgaPorts::SequencerIndex, static_cast<uint16_t>(MapMask | mask << 8));
}

void UploadPalette(uint8_t first, const uint8_t* components, uint32_t count) {
    InterruptsOff hold;
    PortOut8(VgaPorts::DacWriteIndex, first);
    for (uint32_t i = 0; i < count; ++i) PortOut8(VgaPorts::DacData, components[i]);
}

} // namespace orv
