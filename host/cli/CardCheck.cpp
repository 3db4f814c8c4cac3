/*
 * Compares the card the show picked with the virtual cards installed and prints at most one
 * warning, when the first frame is drawn. The two checks return a sentence or an empty string, and
 * each answers only for its own card type, so at most one of them has something to say.
 */
#include "host/cli/CardCheck.h"

#include "machine/Machine.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

#include <cstdio>
#include <memory>

namespace orv {

std::string UnheardUltraSound(uint8_t card, uint16_t port, uint8_t irq,
                              const UltraSoundSettings& installed) {
    if ((card & CardTypeMask) != UltraSoundCard) return {};
    char text[160];
    if (!installed.installed) {
        // With nothing installed, the port and IRQ in `installed` mean nothing, so this case comes
        // first.
        std::snprintf(text, sizeof text,
                      "no UltraSound is installed: the show plays without sound");
    } else if (port != installed.port || irq != installed.irq) {
        std::snprintf(text, sizeof text,
                      "no UltraSound answers at port %Xh, IRQ %u (the card is at %Xh, IRQ %u): "
                      "the show plays without sound",
                      port, irq, installed.port, installed.irq);
    } else {
        return {};
    }
    return text;
}

std::string UnheardSoundBlaster(uint8_t card, uint16_t port, uint8_t irq,
                                const std::optional<SoundBlasterConfig>& installed) {
    // Only a matching port with a different IRQ is reported: a card at 220h on IRQ 7, driven on
    // IRQ 5, gets the message, while a missing card or another port gives an empty string.
    if ((card & CardTypeMask) != SoundBlasterCard || !installed || port != installed->port ||
        irq == installed->irq)
        return {};
    char text[160];
    std::snprintf(text, sizeof text,
                  "the Sound Blaster at %Xh is on IRQ %u, not IRQ %u: the show plays without "
                  "sound after its first fifth of a second",
                  port, installed->irq, irq);
    return text;
}

Subscription WarnOfUnheardCard(Machine& machine, const UltraSoundSettings& ultraSound,
                               const std::optional<SoundBlasterConfig>& soundBlaster) {
    // The first frame comes after the card is settled and the module loaded.
    auto checked = std::make_shared<bool>(false);
    // The settings are captured by value, so the callback does not depend on the caller's
    // references. The flag sits behind a shared pointer because the lambda's own captures are
    // const, and copies of the callback then share it. The show's card, port and IRQ are read when
    // the frame is drawn, not at subscription.
    return machine.OnFrameDrawn([ultraSound, soundBlaster, checked] {
        if (*checked) return;
        *checked = true;
        std::string problem = UnheardUltraSound(SoundCard, CardPort, CardIrq, ultraSound);
        if (problem.empty())
            problem = UnheardSoundBlaster(SoundCard, CardPort, CardIrq, soundBlaster);
        if (!problem.empty()) std::fprintf(stderr, "orv: %s\n", problem.c_str());
    });
}

} // namespace orv
