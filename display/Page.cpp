#include "display/Page.h"

#include "platform/Hardware.h"
#include "platform/Platform.h"

namespace orv {

uint32_t PageOffset = 0;

void FlipPage() {
    // The low byte goes last: the CRTC latches the start address when it is written.
    PortOut16(VgaPorts::CrtcIndex, static_cast<uint16_t>(0x0C | (PageOffset & 0xFF00)));
    PortOut16(VgaPorts::CrtcIndex, static_cast<uint16_t>(0x0D | ((PageOffset & 0xFF) << 8)));
    PortOut8(VgaPorts::DacPixelMask, 0xFF);
}

} // namespace orv
