// Channel 0 of the 8253/8254 interval timer, wired to IRQ 0 (Intel 8254 data sheet: control word
// at 43h, counter 0 at 40h; a count of 0 means 65536). Only what the PC's timer channel needs.
#pragma once

#include "machine/PortBus.h"
#include "machine/Scheduler.h"

#include <cstdint>
#include <functional>

namespace orv {

// What a snapshot of the timer holds.
struct PitState {
    uint32_t period_ = 65536;
    uint8_t mode_ = 3;
    uint8_t access_ = 3; // 1 low byte, 2 high byte, 3 low then high
    bool lowWritten_ = false;
    uint8_t low_ = 0;
    Scheduler::EventId event_ = 0;
};

class Pit : public PortDevice, private PitState {
  public:
    // `tick` is called at every output edge that raises IRQ 0.
    Pit(PortBus& bus, Scheduler& scheduler, std::function<void()> tick);

    // Cycles of the 1193182 Hz input per interrupt (the BIOS leaves 65536).
    uint32_t Period() const { return period_; }
    uint8_t Mode() const { return mode_; }

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

    using Snapshot = PitState;
    Snapshot Save() const { return *this; }
    void Restore(const Snapshot& snapshot) { static_cast<PitState&>(*this) = snapshot; }

  private:
    void Restart();

    Scheduler& scheduler_;
    std::function<void()> tick_;
};

} // namespace orv
