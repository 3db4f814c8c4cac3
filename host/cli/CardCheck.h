// The UltraSound needs no answer to be driven: looked for at a port or IRQ where the virtual card
// is not, it plays in silence and the run reports success; a Sound Blaster driven on an IRQ that
// is not its own falls silent after its first block. This says so while it plays.
#pragma once

#include "machine/Gf1.h"
#include "machine/Observers.h"
#include "machine/SoundBlaster.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

class Machine;

// Why the card the show chose (`card`, `port`, `irq` as given to the sound driver) will not be
// heard on the installed UltraSound, in one line; empty when it will be, or is not an UltraSound.
std::string UnheardUltraSound(uint8_t card, uint16_t port, uint8_t irq,
                              const UltraSoundSettings& installed);

// Why the Sound Blaster the show chose will fall silent on the installed card: driven as a Sound
// Blaster (not a Pro), each block is started from the card's interrupt, which never comes on
// another IRQ. Empty otherwise; a Pro's auto-initialised output goes on without it.
std::string UnheardSoundBlaster(uint8_t card, uint16_t port, uint8_t irq,
                                const std::optional<SoundBlasterConfig>& installed);

// Once the show has settled its card, reports an unheard card on standard error, while the
// Subscription lasts.
Subscription WarnOfUnheardCard(Machine& machine, const UltraSoundSettings& ultraSound,
                               const std::optional<SoundBlasterConfig>& soundBlaster);

} // namespace orv
