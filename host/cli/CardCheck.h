// The UltraSound needs no answer to be driven: looked for at a port or IRQ where the virtual card
// is not, it plays in silence and the run reports success. This says so while it plays.
#pragma once

#include "machine/Gf1.h"
#include "machine/Observers.h"

#include <cstdint>
#include <string>

namespace orv {

class Machine;

// Why the card the show chose (`card`, `port`, `irq` as given to the sound driver) will not be
// heard on the installed UltraSound, in one line; empty when it will be, or is not an UltraSound.
std::string UnheardUltraSound(uint8_t card, uint16_t port, uint8_t irq,
                              const UltraSoundSettings& installed);

// Once the show has settled its card, reports an unheard UltraSound on standard error, while the
// Subscription lasts.
Subscription WarnOfUnheardUltraSound(Machine& machine, const UltraSoundSettings& installed);

} // namespace orv
