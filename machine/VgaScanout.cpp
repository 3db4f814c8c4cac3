#include "machine/VgaScanout.h"

#include "machine/Vga.h"

#include <array>
#include <cstring>

namespace orv {

namespace {

constexpr uint32_t CharacterClocks = ScreenWidth / 4;

// The 256 colours after the pixel mask, as 8-bit red, green, blue.
std::array<std::array<uint8_t, 3>, 256> Colours(const Vga& vga) {
    std::array<std::array<uint8_t, 3>, 256> colours{};
    const uint8_t* dac = vga.Dac();
    for (uint32_t v = 0; v < 256; ++v) {
        const uint8_t* entry = dac + (v & vga.PixelMask()) * 3;
        for (uint32_t c = 0; c < 3; ++c) colours[v][c] = DacTo8Bit(entry[c]);
    }
    return colours;
}

} // namespace

void ScanOut(const Vga& vga, uint8_t* rgb) {
    if (vga.Mode() != 0x13) {
        std::memset(rgb, 0, ScreenBytes);
        return;
    }
    const auto colours = Colours(vga);
    const uint8_t maxScanLine = vga.Crtc(0x09);
    // Bits 0-4 repeat each row of memory; bit 7 doubles every scanline once more.
    const uint32_t rowHeight = ((maxScanLine & 0x1Fu) + 1) << (maxScanLine >> 7);
    // The memory address counter moves by twice the Offset register per row; byte, word and
    // doubleword modes turn the counter into a plane address by shifting it 0, 1 or 2 bits.
    const uint32_t rowAdvance = vga.Crtc(0x13) * 2u;
    const uint32_t shift = (vga.Crtc(0x14) & 0x40) ? 2 : (vga.Crtc(0x17) & 0x40) ? 0 : 1;
    const uint8_t* planes[4] = {vga.Plane(0), vga.Plane(1), vga.Plane(2), vga.Plane(3)};

    uint8_t* out = rgb;
    for (uint32_t y = 0; y < ScreenHeight; ++y) {
        const uint32_t rowStart = vga.StartAddress() + (y / rowHeight) * rowAdvance;
        for (uint32_t c = 0; c < CharacterClocks; ++c) {
            const uint32_t address = ((rowStart + c) << shift) & (Vga::PlaneSize - 1);
            for (const uint8_t* plane : planes) {
                const auto& colour = colours[plane[address]];
                out[0] = colour[0];
                out[1] = colour[1];
                out[2] = colour[2];
                out += 3;
            }
        }
    }
}

} // namespace orv
