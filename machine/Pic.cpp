/*
 * Keeps request, in-service and mask bits for two chained controllers and works out which IRQ gets
 * through. Raise latches a request even while it is masked, Pending picks the winner without
 * changing anything, and Acknowledge puts it in service. There it holds back its own and lower
 * priorities until an end-of-interrupt command arrives through Write8.
 */
#include "machine/Pic.h"

#include "platform/Hardware.h"

namespace orv {

Pic::Pic(PortBus& bus) {
    chip_[0].imr = BiosMasterMask;
    chip_[1].imr = BiosSlaveMask;
    bus.Register(PicPorts::MasterCommand, PicPorts::MasterData, this);
    bus.Register(PicPorts::SlaveCommand, PicPorts::SlaveData, this);
}

int Pic::Chip::Highest(uint8_t bits) {
    for (int i = 0; i < 8; ++i)
        if (bits & (1 << i)) return i;
    return -1;
}

void Pic::Chip::EndOfInterrupt(uint8_t command) {
    if ((command & 0xE0) == 0x20) { // non-specific: the highest-priority request in service
        // Under nested priority the lowest-numbered bit in service belongs to the handler entered
        // last. With nothing in service the command does nothing.
        int line = Highest(isr);
        if (line >= 0) isr = static_cast<uint8_t>(isr & ~(1 << line));
    } else if ((command & 0xE0) == 0x60) { // specific
        isr = static_cast<uint8_t>(isr & ~(1 << (command & 7)));
    }
}

void Pic::Raise(uint8_t irq) {
    if (irq == CascadeLine) irq = RedirectedIrq2;
    if (irq < 8) {
        chip_[0].irr |= static_cast<uint8_t>(1 << irq);
    } else {
        chip_[1].irr |= static_cast<uint8_t>(1 << (irq - 8));
    }
}

int Pic::Pending() const {
    const Chip& m = chip_[0];
    const Chip& s = chip_[1];
    // Asked at every safe point, where nearly always no line asks at all.
    if (((m.irr & ~m.imr) | (s.irr & ~s.imr)) == 0) return -1;
    int slaveLine = Chip::Highest(static_cast<uint8_t>(s.irr & ~s.imr));
    int slaveBusy = Chip::Highest(s.isr);
    bool slaveRequests = slaveLine >= 0 && (slaveBusy < 0 || slaveLine < slaveBusy);
    uint8_t masterIrr = static_cast<uint8_t>(m.irr & ~(1 << CascadeLine));
    if (slaveRequests) masterIrr |= 1 << CascadeLine;
    int line = Chip::Highest(static_cast<uint8_t>(masterIrr & ~m.imr));
    if (line < 0) return -1;
    int busy = Chip::Highest(m.isr);
    if (busy >= 0 && line >= busy) return -1; // fully nested: only higher priorities interrupt

    return line == CascadeLine ? 8 + slaveLine : line;
}

void Pic::Acknowledge(uint8_t irq) {
    if (irq < 8) {
        chip_[0].irr = static_cast<uint8_t>(chip_[0].irr & ~(1 << irq));
        chip_[0].isr |= static_cast<uint8_t>(1 << irq);
    } else {
        uint8_t bit = static_cast<uint8_t>(1 << (irq - 8));
        chip_[1].irr = static_cast<uint8_t>(chip_[1].irr & ~bit);
        chip_[1].isr |= bit;
        // A slave IRQ occupies both chips, so its handler must end it on both.
        chip_[0].isr |= 1 << CascadeLine;
    }
}

void Pic::SetMasks(uint16_t masks) {
    chip_[0].imr = static_cast<uint8_t>(masks);
    chip_[1].imr = static_cast<uint8_t>(masks >> 8);
}

uint8_t Pic::Read8(uint16_t port) {
    Chip& c = chip_[port >= 0xA0];
    if (port & 1) return c.imr;
    return c.readIsr ? c.isr : c.irr;
}

void Pic::Write8(uint16_t port, uint8_t value) {
    Chip& c = chip_[port >= 0xA0];
    if (port & 1) {
        c.imr = value;                   // OCW1
    } else if ((value & 0x18) == 0x08) { // OCW3: choose what port 20h/A0h reads
        // 0Bh selects in-service, 0Ah requests; with bit 1 clear the earlier choice stands.
        if (value & 0x02) c.readIsr = value & 0x01;
    } else if ((value & 0x18) == 0x00) { // OCW2
        c.EndOfInterrupt(value);
    }
}

} // namespace orv
