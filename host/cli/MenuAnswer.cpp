/*
 * Pairs the chosen card with the IRQ and port from its own settings and lets MenuKeysFor turn the
 * three into menu keys, whose failure to find any is passed on as it comes.
 */
#include "host/cli/MenuAnswer.h"

#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

namespace orv {

std::optional<std::string> MenuAnswer(SoundChoice choice, const SoundBlasterConfig& soundBlaster,
                                      const UltraSoundSettings& ultraSound) {
    switch (choice) {
    case SoundChoice::Ask:
        return "";
    case SoundChoice::None:
        return MenuKeysFor(NoSoundCard, 0, 0);
    case SoundChoice::UltraSound:
        return MenuKeysFor(UltraSoundCard, ultraSound.irq, ultraSound.port);
    // Both Sound Blaster choices read the same settings; only the card differs.
    case SoundChoice::SoundBlaster:
        return MenuKeysFor(SoundBlasterCard, soundBlaster.irq, soundBlaster.port);
    case SoundChoice::SoundBlasterPro:
        return MenuKeysFor(SoundBlasterProCard, soundBlaster.irq, soundBlaster.port);
    }
    return "";
}

} // namespace orv
