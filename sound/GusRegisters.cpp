/*
 * Reaches the UltraSound's registers indirectly, through ports counted from
 * SoundDriverState.basePort. The register number goes to the select port first, then the value
 * passes through DataHigh for 8 bits or DataLow for 16. Voice registers act on the voice last
 * chosen with GusSelectVoice, so that call comes first.
 */
#include "sound/GusRegisters.h"

#include "platform/Platform.h"
#include "sound/DriverState.h"

namespace orv {

namespace {
constexpr uint32_t SettleReads = 9;
} // namespace

uint16_t GusPortAt(uint16_t offset) {
    return static_cast<uint16_t>(SoundDriverState.basePort + offset);
}

// The short I/O pauses between the accesses cost nothing on the virtual bus, whose every access
// completes before the next.
void GusWrite8(uint8_t reg, uint8_t value) {
    // An interrupt handler selecting another register between these two accesses would send the
    // value to the wrong place.
    DisableInterrupts();
    PortOut8(GusPortAt(GusPort::RegisterSelect), reg);
    PortOut8(GusPortAt(GusPort::DataHigh), value);
    EnableInterrupts();
}

void GusWrite8Twice(uint8_t reg, uint8_t value) {
    GusWrite8(reg, value);
    GusSettleDelay();
    GusWrite8(reg, value);
}

void GusWrite16(uint8_t reg, uint16_t value) {
    DisableInterrupts();
    PortOut8(GusPortAt(GusPort::RegisterSelect), reg);
    PortOut16(GusPortAt(GusPort::DataLow), value);
    EnableInterrupts();
}

uint8_t GusRead8(uint8_t reg) {
    DisableInterrupts();
    PortOut8(GusPortAt(GusPort::RegisterSelect), reg);
    uint8_t value = PortIn8(GusPortAt(GusPort::DataHigh));
    EnableInterrupts();
    return value;
}

uint16_t GusRead16(uint8_t reg) {
    DisableInterrupts();
    PortOut8(GusPortAt(GusPort::RegisterSelect), reg);
    uint16_t value = PortIn16(GusPortAt(GusPort::DataLow));
    EnableInterrupts();
    return value;
}

void GusSelectVoice(uint8_t voice) {
    PortOut8(GusPortAt(GusPort::VoiceSelect), voice);
}

void GusSettleDelay() {
    // The values read are discarded; the reads only pass time.
    for (uint32_t i = 0; i < SettleReads; ++i) PortIn8(GusPortAt(GusPort::MemoryData));
}

void GusPoke(uint32_t address, const uint8_t* source, uint32_t count) {
    GusWrite8(GusReg::MemoryAddressHigh, static_cast<uint8_t>(address >> 16));
    for (uint32_t i = 0; i < count; ++i) {
        GusWrite16(GusReg::MemoryAddressLow, static_cast<uint16_t>(address));
        // Adding 128 turns unsigned samples into signed ones: 128 becomes 0.
        PortOut8(GusPortAt(GusPort::MemoryData), static_cast<uint8_t>(source[i] + 128));
        ++address;
        // The low address register holds 16 bits, so the high part is rewritten on each 64 KB
        // crossing, as from 0x1FFFF to 0x20000.
        if ((address & 0xFFFF) == 0)
            GusWrite8(GusReg::MemoryAddressHigh, static_cast<uint8_t>(address >> 16));
    }
}

} // namespace orv
