#include "display/DisplayMode.h"

#include "display/PaletteTables.h"
#include "display/VgaAccess.h"
#include "platform/Hardware.h"
#include "platform/Platform.h"

#include <array>

namespace orv {

uint32_t VgaWindow = 0;

namespace {

constexpr uint32_t WindowLinear = 0xA0000;
constexpr uint32_t WindowSize = 65536;
constexpr uint8_t Mode13 = 0x13;

void SetSequencer(uint8_t index, uint8_t value) {
    PortOut16(VgaPorts::SequencerIndex, static_cast<uint16_t>(index | value << 8));
}

void SetCrtc(uint8_t index, uint8_t value) {
    PortOut16(VgaPorts::CrtcIndex, static_cast<uint16_t>(index | value << 8));
}

} // namespace

void SetDisplayMode() {
    VgaWindow = WindowLinear - LinearBase();
    BiosSetVideoMode(Mode13);
    SetSequencer(0x04, 0x06); // Memory Mode: unchained planes, no odd/even
    SetCrtc(0x14, 0x00);      // Underline Location: no doubleword addressing
    SetCrtc(0x17, 0xE3);      // Mode Control: byte addressing
    SetCrtc(0x09, 0x00);      // Maximum Scan Line: every scanline once, 400 of them
    SelectPlanes(0x0F);
    VgaFill(VgaWindow, 0, WindowSize); // all four planes: both pages and the rest
    PortOut8(VgaPorts::DacPixelMask, 0x00);
    UploadPalette(0, StartupPalette.data(), StartupPalette.size());
    // The ramps fade in with the first scene; only the overlay colours stay.
    constexpr std::array<uint8_t, 3 * OverlayBase> Black{};
    UploadPalette(0, Black.data(), Black.size());
}

} // namespace orv
