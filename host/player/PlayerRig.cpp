/*
 * Builds a machine configuration with a single sound card and drives the player on it in virtual
 * time. StartPlayer takes the same configuration, reads the card's port and IRQ back from it,
 * starts the driver, loads the module and only then starts the sound. ServicePlayer then
 * alternates between advancing the machine and servicing the sound until the end is reached.
 */
#include "host/player/PlayerRig.h"

#include "platform/Platform.h"
#include "sound/ModuleLoader.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

#include <algorithm>

namespace orv {

MachineConfig PlayerMachineConfig(uint8_t card, const SoundBlasterConfig& soundBlaster,
                                  const UltraSoundSettings& ultraSound) {
    MachineConfig config;
    config.clock = ClockMode::Deterministic;
    config.output = [](std::string_view) {};
    config.keys = [] { return -1; };
    config.ultraSound = ultraSound;
    config.ultraSound.installed = (card & CardTypeMask) == UltraSoundCard;
    if (config.ultraSound.installed)
        config.soundBlaster.reset();
    else
        config.soundBlaster = soundBlaster;
    return config;
}

const char* PlayerCardName(uint8_t card) {
    switch (card & CardTypeMask) {
    case UltraSoundCard:
        return "UltraSound";
    case SoundBlasterProCard:
        return "Sound Blaster Pro";
    default:
        return "Sound Blaster";
    }
}

bool StartPlayerDriver(uint8_t card, const MachineConfig& config) {
    EnableInterrupts();
    const bool ultraSound = (card & CardTypeMask) == UltraSoundCard;
    // Checked first because the lines below read through the optional.
    if (!ultraSound && !config.soundBlaster) return false;
    const uint8_t irq = ultraSound ? config.ultraSound.irq : config.soundBlaster->irq;
    const uint16_t port = ultraSound ? config.ultraSound.port : config.soundBlaster->port;
    return SoundInit(card, MixRateIndex, irq, port);
}

PlayerStart StartPlayer(uint8_t card, const MachineConfig& config, uint8_t* image) {
    if (!StartPlayerDriver(card, config)) return PlayerStart::NoCard;
    if (!SoundLoadModule(image)) return PlayerStart::Unplayable;
    SoundStart();
    return PlayerStart::Playing;
}

// `step` must be above 0, or the clock stands still and the loop may never end.
void ServicePlayer(Machine& machine, uint64_t step, uint64_t until,
                   const std::function<uint64_t(uint64_t until)>& afterService) {
    while (machine.scheduler.Now() < until) {
        // The last step is cut short: at 950 with a step of 100 and an end of 1000, it asks for
        // 1000.
        machine.AdvanceTo(std::min(machine.scheduler.Now() + step, until));
        SoundService();
        if (afterService) until = afterService(until);
    }
    machine.CatchUpSound();
}

} // namespace orv
