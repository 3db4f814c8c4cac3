// The Gravis UltraSound's register access as the driver makes it: a register number to the
// select port, then its value to or from the data ports, with interrupts held off around each
// pair. Voice registers act on the voice last selected; a voice register is read at its number
// plus 80h. Ports are relative to the driver record's base port.
#pragma once

#include "platform/Hardware.h"

#include <cstdint>

namespace orv {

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
