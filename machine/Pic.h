// The two 8259A interrupt controllers of the AT, slave cascaded on master input 2 (Intel 8259A
// data sheet: OCW1 masks, OCW2 end of interrupt, fully nested priority).
#pragma once

#include "machine/PortBus.h"

#include <array>
#include <cstdint>

namespace orv {

class Pic : public PortDevice {
  public:
    static constexpr uint8_t BiosMasterMask = 0xB8; // timer, keyboard, cascade and IRQ 6 open
    static constexpr uint8_t BiosSlaveMask = 0xBD;  // IRQ 9 (the bus's IRQ 2) and IRQ 14 open
    // Master input 2 carries the slave; the AT wires the bus's IRQ 2 pin to slave input 1.
    static constexpr uint8_t CascadeLine = 2;
    static constexpr uint8_t RedirectedIrq2 = 9;

    explicit Pic(PortBus& bus);

    // An edge on bus IRQ line 0-15; line 2 arrives as IRQ 9.
    void Raise(uint8_t irq);
    // The IRQ the CPU would be interrupted with now (ignoring its interrupt flag), or -1.
    int Pending() const;
    // The CPU's acknowledge cycle: the request moves to in-service.
    void Acknowledge(uint8_t irq);

    uint16_t Masks() const { return static_cast<uint16_t>(chip_[0].imr | chip_[1].imr << 8); }
    void SetMasks(uint16_t masks);
    uint16_t InService() const { return static_cast<uint16_t>(chip_[0].isr | chip_[1].isr << 8); }

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

  private:
    struct Chip {
        uint8_t irr = 0, isr = 0, imr = 0;
        bool readIsr = false;
        // Highest-priority set bit (lowest number) of `bits`, or -1.
        static int Highest(uint8_t bits);
        void EndOfInterrupt(uint8_t command);
    };
    std::array<Chip, 2> chip_;

  public:
    using Snapshot = std::array<Chip, 2>;
    Snapshot Save() const { return chip_; }
    void Restore(const Snapshot& snapshot) { chip_ = snapshot; }
};

} // namespace orv
