// The keyboard controller's data port 60h: it holds the last scan code the keyboard sent, make
// codes when a key goes down and make code + 80h when it comes up.
#pragma once

#include "machine/PortBus.h"
#include "platform/Hardware.h"

#include <atomic>
#include <cstdint>

namespace orv {

class Keyboard : public PortDevice {
  public:
    explicit Keyboard(PortBus& bus);

    // Called by hosts from any thread.
    void Press(uint8_t make) { last_.store(make); }
    void Release(uint8_t make) {
        last_.store(static_cast<uint8_t>(make | KeyboardPorts::BreakBit));
    }

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t, uint8_t) override {}

    using Snapshot = uint8_t;
    Snapshot Save() const { return last_.load(); }
    void Restore(Snapshot snapshot) { last_.store(snapshot); }

  private:
    std::atomic<uint8_t> last_{0};
};

} // namespace orv
