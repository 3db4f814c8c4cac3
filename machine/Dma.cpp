/*
 * Emulates the DMA controller's registers and moves bytes from emulated memory to the devices. A
 * device pulls bytes with Transfer, which advances the channel's address and count; a program
 * reaches the same state through Read8 and Write8. Both run CatchUpAll first, so that attached
 * devices can take their due bytes before a register is read or changed. One flip-flop, shared by
 * the four channels, picks the low or high byte of an address or count.
 */
#include "machine/Dma.h"

#include "platform/Hardware.h"

namespace orv {

namespace {
using namespace DmaPorts;
// Inside Dma's members the bare name Mode finds the nested struct, so the port needs a name of its
// own.
constexpr uint16_t ModePort = DmaPorts::Mode;
} // namespace

Dma::Dma(PortBus& bus, Memory& memory) : memory_(memory) {
    bus.Register(0x00, 0x0F, this);
    for (uint16_t port : DmaPorts::Page) bus.Register(port, this);
}

void Dma::Attach(uint8_t channel, std::function<void()> catchUp) {
    channels_[channel & 3].catchUp = std::move(catchUp);
}

void Dma::CatchUpAll() {
    for (Channel& c : channels_)
        if (c.catchUp) c.catchUp();
}

uint32_t Dma::Transfer(uint8_t channel, uint8_t* dest, uint32_t count) {
    Channel& c = channels_[channel & 3];
    uint32_t done = 0;
    while (done < count && !c.masked) {
        uint32_t physical = static_cast<uint32_t>(c.page) << 16 | c.address;
        bool fromMemory = c.mode.type == TransferType::FromMemory;
        dest[done++] =
            fromMemory && physical < Memory::ConventionalSize ? *memory_.Physical(physical) : 0xFF;
        // The address counter has 16 bits: it wraps inside the page and never carries into it.
        c.address = static_cast<uint16_t>(c.mode.decrement ? c.address - 1 : c.address + 1);
        // The register holds one less than the bytes to move: a count of 3 passes here at 3, 2 and
        // 1, and the fourth byte finds 0 and reaches terminal count.
        if (c.count-- != 0) continue;
        terminalCounts_ |= static_cast<uint8_t>(1 << (channel & 3));
        if (c.mode.autoInit) {
            c.address = c.baseAddress;
            c.count = c.baseCount;
        } else {
            c.masked = true;
        }
    }
    return done;
}

uint8_t Dma::FlipFlopRead(uint16_t value) {
    uint8_t byte = static_cast<uint8_t>(highByte_ ? value >> 8 : value);
    highByte_ = !highByte_;
    return byte;
}

void Dma::FlipFlopWrite(uint16_t& base, uint16_t& current, uint8_t value) {
    // Each byte written also reloads the current register: with a base of 1234h, writing 78h and
    // then 56h gives 1278h and then 5678h in both.
    base = highByte_ ? static_cast<uint16_t>((base & 0x00FF) | value << 8)
                     : static_cast<uint16_t>((base & 0xFF00) | value);
    current = base;
    highByte_ = !highByte_;
}

uint8_t Dma::Read8(uint16_t port) {
    CatchUpAll();
    if (port < 0x08) {
        Channel& c = channels_[port >> 1];
        return FlipFlopRead(port & 1 ? c.count : c.address);
    }
    if (port == Status) {
        uint8_t status = terminalCounts_;
        terminalCounts_ = 0;
        return status;
    }
    for (uint8_t i = 0; i < 4; ++i)
        if (port == DmaPorts::Page[i]) return channels_[i].page;
    return 0; // temporary register and the write-only ports
}

void Dma::Write8(uint16_t port, uint8_t value) {
    CatchUpAll();
    if (port < 0x08) {
        Channel& c = channels_[port >> 1];
        if (port & 1)
            FlipFlopWrite(c.baseCount, c.count, value);
        else
            FlipFlopWrite(c.baseAddress, c.address, value);
        return;
    }
    Channel& selected = channels_[value & 3];
    switch (port) {
    case SingleMask:
        selected.masked = (value & 0x04) != 0;
        return;
    case ModePort:
        // 59h, for example, sets channel 1 to type 2 (FromMemory) with autoinitialise and a rising
        // address.
        selected.mode = {static_cast<TransferType>((value >> 2) & 3), (value & 0x10) != 0,
                         (value & 0x20) != 0};
        return;
    case ClearFlipFlop:
        highByte_ = false;
        return;
    case MasterClear:
        highByte_ = false;
        terminalCounts_ = 0;
        for (Channel& c : channels_) c.masked = true;
        return;
    case ClearMasks:
        for (Channel& c : channels_) c.masked = false;
        return;
    case AllMasks:
        // A set bit masks: 0Dh leaves only channel 1 open.
        for (uint8_t i = 0; i < 4; ++i) channels_[i].masked = (value >> i & 1) != 0;
        return;
    default:
        break;
    }
    for (uint8_t i = 0; i < 4; ++i)
        if (port == DmaPorts::Page[i]) channels_[i].page = value;
    // The command and request registers select nothing a byte transfer here depends on.
}

} // namespace orv
