/*
 * Answers data-port reads with the last stored scan code, without clearing it.
 */
#include "machine/Keyboard.h"

namespace orv {

Keyboard::Keyboard(PortBus& bus) {
    bus.Register(KeyboardPorts::Data, this);
}

uint8_t Keyboard::Read8(uint16_t) {
    return last_.load();
}

} // namespace orv
