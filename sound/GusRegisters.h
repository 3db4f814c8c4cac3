// The Gravis UltraSound's register access as the driver makes it: a register number to the
// select port, then its value to or from the data ports, with interrupts held off around each
// pair. Voice registers act on the voice last selected; a voice register is read at its number
// plus 80h. Ports are relative to the driver record's base port.
#pragma once

#include <cstdint>

namespace orv {

namespace GusPort {
inline constexpr uint16_t MixControl = 0x000;
inline constexpr uint16_t IrqStatus = 0x006;
inline constexpr uint16_t TimerControl = 0x008;
inline constexpr uint16_t TimerData = 0x009;
inline constexpr uint16_t VoiceSelect = 0x102;
inline constexpr uint16_t RegisterSelect = 0x103;
inline constexpr uint16_t DataLow = 0x104; // 16-bit access
inline constexpr uint16_t DataHigh = 0x105;
inline constexpr uint16_t MemoryData = 0x107;
} // namespace GusPort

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
inline constexpr uint8_t Read = 0x80; // added to a voice register's number to read it
} // namespace GusReg

// The card's port `offset` above the base port.
uint16_t GusPortAt(uint16_t offset);

void GusWrite8(uint8_t reg, uint8_t value);
// For the voice and ramp control registers, which take a value only when it is written twice:
// write8, the settle delay, write8 again.
void GusWrite8Twice(uint8_t reg, uint8_t value);
void GusWrite16(uint8_t reg, uint16_t value);
uint8_t GusRead8(uint8_t reg);
uint16_t GusRead16(uint8_t reg);
void GusSelectVoice(uint8_t voice);
// Nine reads of the card-memory data port.
void GusSettleDelay();

// Copies `count` bytes from `source` into card memory from `address` upward, each byte with its
// top bit inverted (unsigned samples become the card's signed ones).
void GusPoke(uint32_t address, const uint8_t* source, uint32_t count);

} // namespace orv
