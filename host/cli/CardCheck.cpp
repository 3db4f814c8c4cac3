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

Subscription WarnOfUnheardUltraSound(Machine& machine, const UltraSoundSettings& installed) {
    // The first frame comes after the card is settled and the module loaded.
    auto checked = std::make_shared<bool>(false);
    return machine.OnFrameDrawn([installed, checked] {
        if (*checked) return;
        *checked = true;
        const std::string problem = UnheardUltraSound(SoundCard, CardPort, CardIrq, installed);
        if (!problem.empty()) std::fprintf(stderr, "orv: %s\n", problem.c_str());
    });
}

} // namespace orv
