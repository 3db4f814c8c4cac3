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

// Sound Blaster DSP and Pro mixer ports, from the card's base port (Creative's "Sound Blaster
// Series Hardware Programming Guide").
namespace SbPorts {
inline constexpr uint16_t MixerIndex = 0x4;
inline constexpr uint16_t MixerData = 0x5;
inline constexpr uint16_t Reset = 0x6;
inline constexpr uint16_t ReadData = 0xA;
inline constexpr uint16_t Write = 0xC; // read: write status, bit 7 busy
inline constexpr uint16_t ReadStatus =
    0xE; // bit 7: data waiting; reading acknowledges the 8-bit DMA interrupt
inline constexpr uint8_t Busy = 0x80;
inline constexpr uint8_t DataWaiting = 0x80;
// What the DSP answers once it has come out of reset.
inline constexpr uint8_t ResetAnswer = 0xAA;
// The Pro mixer's output register: bit 1 stereo, bit 5 output filter off.
inline constexpr uint8_t OutputRegister = 0x0E;
inline constexpr uint8_t StereoOutput = 0x02;
inline constexpr uint8_t FilterOff = 0x20;
} // namespace SbPorts

// Sound Blaster DSP commands.
namespace DspCommand {
inline constexpr uint8_t SingleCycle8 = 0x14;
inline constexpr uint8_t AutoInit8 = 0x1C;
inline constexpr uint8_t SetTimeConstant = 0x40;
inline constexpr uint8_t SetBlockSize = 0x48;
inline constexpr uint8_t HighSpeedAutoInit8 = 0x90;
inline constexpr uint8_t HighSpeedSingleCycle8 = 0x91;
inline constexpr uint8_t SpeakerOn = 0xD1;
inline constexpr uint8_t SpeakerOff = 0xD3;
inline constexpr uint8_t GetVersion = 0xE1;
} // namespace DspCommand

// Gravis UltraSound (GF1) ports, from the card's base port 2X0h (Gravis's "UltraSound Software
// Development Kit").
namespace GusPort {
inline constexpr uint16_t MixControl = 0x000;
inline constexpr uint16_t IrqStatus = 0x006;
inline constexpr uint16_t TimerControl = 0x008; // the AdLib-compatible timer index
inline constexpr uint16_t TimerData = 0x009;
inline constexpr uint16_t VoiceSelect = 0x102;
inline constexpr uint16_t RegisterSelect = 0x103;
inline constexpr uint16_t DataLow = 0x104; // 16-bit access
inline constexpr uint16_t DataHigh = 0x105;
inline constexpr uint16_t MemoryData = 0x107;
} // namespace GusPort

// GF1 registers, selected through GusPort::RegisterSelect. Voice registers act on the voice last
// selected; a voice register is read at its number plus Read.
namespace GusReg {
inline constexpr uint8_t VoiceControl = 0x00;
inline constexpr uint8_t Frequency = 0x01;
inline constexpr uint8_t LoopStartHigh = 0x02;
inline constexpr uint8_t LoopStartLow = 0x03;
inline constexpr uint8_t LoopEndHigh = 0x04;
inline constexpr uint8_t LoopEndLow = 0x05;
inline constexpr uint8_t RampRate = 0x06;
inline constexpr uint8_t RampStart = 0x07;
inline constexpr uint8_t RampEnd = 0x08;
inline constexpr uint8_t Volume = 0x09;
inline constexpr uint8_t AddressHigh = 0x0A;
inline constexpr uint8_t AddressLow = 0x0B;
inline constexpr uint8_t Pan = 0x0C;
inline constexpr uint8_t RampControl = 0x0D;
inline constexpr uint8_t ActiveVoices = 0x0E;
inline constexpr uint8_t DmaControl = 0x41;
inline constexpr uint8_t MemoryAddressLow = 0x43;
inline constexpr uint8_t MemoryAddressHigh = 0x44;
inline constexpr uint8_t TimerControl = 0x45;
inline constexpr uint8_t Timer1Count = 0x46;
inline constexpr uint8_t SamplingControl = 0x49;
inline constexpr uint8_t Reset = 0x4C;
inline constexpr uint8_t IrqSource = 0x8F;
inline constexpr uint8_t Read = 0x80;
} // namespace GusReg

// Voice control (register 00h) and volume ramp control (register 0Dh) share their low bits.
namespace GusControl {
inline constexpr uint8_t Stopped = 0x01;  // read: the voice or the ramp has come to rest
inline constexpr uint8_t Stop = 0x02;     // write: bring it to rest
inline constexpr uint8_t LoopOn = 0x08;   // voice control: jump back to the loop start at the end
inline constexpr uint8_t RampDown = 0x40; // ramp control: toward the ramp start
} // namespace GusControl

} // namespace orv
