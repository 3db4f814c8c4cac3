// The AT's first 8237A DMA controller: channels 0-3, byte transfers, with the page registers that
// supply address bits 16-23 (Intel 8237A data sheet: registers, flip-flop, autoinitialise and
// terminal count; IBM PC/AT technical reference: page ports 87h, 83h, 81h, 82h).
// Devices move their bytes lazily, in batches, when they catch up with virtual time; a device
// says how to catch up so that a read of the channel's registers sees where it really stands.
#pragma once

#include "machine/Memory.h"
#include "machine/PortBus.h"

#include <array>
#include <cstdint>
#include <functional>

namespace orv {

class Dma : public PortDevice {
  public:
    Dma(PortBus& bus, Memory& memory);

    // `catchUp` brings the device on `channel` up to the present; run before any access to the
    // controller's registers.
    void Attach(uint8_t channel, std::function<void()> catchUp);

    // The device on `channel` asks for `count` bytes of a memory-to-device transfer. Returns how
    // many the channel delivered into `dest`: fewer when it is masked or reaches terminal count
    // without autoinitialise (it then masks itself). A channel programmed for another transfer
    // type moves its address as usual but hands the device only the floating bus (FFh).
    uint32_t Transfer(uint8_t channel, uint8_t* dest, uint32_t count);

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

  private:
    enum class TransferType : uint8_t { Verify = 0, ToMemory = 1, FromMemory = 2, Invalid = 3 };
    struct Mode {
        TransferType type = TransferType::Verify;
        bool autoInit = false;
        bool decrement = false;
    };
    struct Channel {
        uint16_t baseAddress = 0, baseCount = 0;
        uint16_t address = 0, count = 0;
        uint8_t page = 0;
        Mode mode;
        bool masked = true;
        std::function<void()> catchUp;
    };
    void CatchUpAll();
    // Reads or writes one byte of a 16-bit register through the byte-pointer flip-flop.
    uint8_t FlipFlopRead(uint16_t value);
    void FlipFlopWrite(uint16_t& base, uint16_t& current, uint8_t value);

    Memory& memory_;
    std::array<Channel, 4> channels_;
    bool highByte_ = false;      // the byte-pointer flip-flop
    uint8_t terminalCounts_ = 0; // status bits 0-3, cleared when the status is read

  public:
    // The registers of the four channels, the flip-flop and the status bits; a restore leaves
    // the attached devices as they are.
    struct Snapshot {
        std::array<Channel, 4> channels;
        bool highByte;
        uint8_t terminalCounts;
    };
    Snapshot Save() const;
    void Restore(const Snapshot& snapshot);
};

inline Dma::Snapshot Dma::Save() const {
    return {channels_, highByte_, terminalCounts_};
}

inline void Dma::Restore(const Snapshot& snapshot) {
    for (size_t c = 0; c < channels_.size(); ++c) {
        auto catchUp = std::move(channels_[c].catchUp);
        channels_[c] = snapshot.channels[c];
        channels_[c].catchUp = std::move(catchUp);
    }
    highByte_ = snapshot.highByte;
    terminalCounts_ = snapshot.terminalCounts;
}

} // namespace orv
