// What the monitor shows: the CRTC's scan of video memory through the DAC, as one 320x400 RGB
// picture (IBM VGA Technical Reference: CRTC Start Address 0Ch/0Dh, Maximum Scan Line 09h,
// Offset 13h, Underline Location 14h bit 6 (doubleword), Mode Control 17h bit 6 (byte mode);
// 256-colour shift mode, in which every character clock fetches one byte from each of the four
// planes and shows them as four pixels).
#pragma once

#include <cstdint>

namespace orv {

class Vga;

inline constexpr uint32_t ScreenWidth = 320;
inline constexpr uint32_t ScreenHeight = 400;
// Three bytes per pixel, red, green, blue, rows top to bottom.
inline constexpr uint32_t ScreenBytes = ScreenWidth * ScreenHeight * 3;

// A 6-bit DAC component as the 8-bit level the monitor receives: 0 stays 0, 63 becomes 255.
constexpr uint8_t DacTo8Bit(uint8_t component) {
    return static_cast<uint8_t>((component & 0x3F) << 2 | (component & 0x3F) >> 4);
}

// Writes the picture of the VGA's current state to `rgb` (ScreenBytes). Only the 256-colour
// graphics mode is drawn; text mode shows black.
void ScanOut(const Vga& vga, uint8_t* rgb);

} // namespace orv
