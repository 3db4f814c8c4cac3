// The PC's hardware facts that both sides of the platform interface speak: the port numbers,
// register indices, commands and scan codes that the show writes and the virtual PC answers.
// Card-specific facts that only a card's driver and its device share sit here too, so that each
// number exists once.
#pragma once

#include <cstdint>

namespace orv {

// 8259 interrupt controllers (Intel 8259A data sheet, "Operation Command Words").
namespace PicPorts {
inline constexpr uint16_t MasterCommand = 0x20;
inline constexpr uint16_t MasterData = 0x21;
inline constexpr uint16_t SlaveCommand = 0xA0;
inline constexpr uint16_t SlaveData = 0xA1;
// OCW2 with only the EOI bit: the highest-priority interrupt in service ends.
inline constexpr uint8_t EndOfInterrupt = 0x20;
} // namespace PicPorts

// The 8253/8254 interval timer's input clock, which every PC derives from its 14.31818 MHz
// crystal divided by 12; the virtual PC counts its time in these cycles.
inline constexpr uint64_t PitHz = 1193182;

// 8253/8254 interval timer, channel 0.
namespace PitPorts {
inline constexpr uint16_t Channel0 = 0x40;
inline constexpr uint16_t Control = 0x43;
// Channel 0, low byte then high byte, mode 3 (square wave), binary.
inline constexpr uint8_t Channel0LowHighSquareWave = 0x36;
} // namespace PitPorts

// Keyboard controller data port: the last scan code, make codes down, make + 80h up.
namespace KeyboardPorts {
inline constexpr uint16_t Data = 0x60;
inline constexpr uint8_t BreakBit = 0x80;
} // namespace KeyboardPorts
inline constexpr uint8_t ScanEscape = 0x01;

// 8237 DMA controller, channels 0-3 (Intel 8237A data sheet, "Register Codes").
namespace DmaPorts {
// Channel n's address register is at 2n, its count at 2n + 1.
inline constexpr uint16_t Address(uint8_t channel) {
    return static_cast<uint16_t>(2 * channel);
}
inline constexpr uint16_t Count(uint8_t channel) {
    return static_cast<uint16_t>(2 * channel + 1);
}
inline constexpr uint16_t Status = 0x08; // read; write: command
inline constexpr uint16_t Request = 0x09;
inline constexpr uint16_t SingleMask = 0x0A;
inline constexpr uint16_t Mode = 0x0B;
inline constexpr uint16_t ClearFlipFlop = 0x0C;
inline constexpr uint16_t MasterClear = 0x0D; // read: temporary register
inline constexpr uint16_t ClearMasks = 0x0E;
inline constexpr uint16_t AllMasks = 0x0F;
// The page registers of channels 0-3, in channel order.
inline constexpr uint16_t Page[4] = {0x87, 0x83, 0x81, 0x82};
// Single mask register: bit 2 sets the mask of the channel in bits 0-1.
inline constexpr uint8_t MaskBit = 0x04;
} // namespace DmaPorts

// VGA registers that the show programs.
namespace VgaPorts {
inline constexpr uint16_t SequencerIndex = 0x3C4;
inline constexpr uint16_t SequencerData = 0x3C5;
inline constexpr uint16_t DacPixelMask = 0x3C6;
inline constexpr uint16_t DacReadIndex = 0x3C7;
inline constexpr uint16_t DacWriteIndex = 0x3C8;
inline constexpr uint16_t DacData = 0x3C9;
inline constexpr uint16_t CrtcIndex = 0x3D4;
inline constexpr uint16_t CrtcData = 0x3D5;
} // namespace VgaPorts

} // namespace orv
