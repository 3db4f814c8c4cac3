// The show's player without the show: a virtual PC with one sound card, the driver started, the
// module loaded and the sound serviced, each as the show's start-up code and main loop do it.
// The module renderer, the fuzz targets and the benchmarks play through it.
#pragma once

#include "machine/Machine.h"

#include <cstdint>
#include <functional>

namespace orv {

// A virtual PC with the card that the card byte `card` names installed, where `soundBlaster` or
// `ultraSound` put it, and no other card.
MachineConfig PlayerMachineConfig(uint8_t card, const SoundBlasterConfig& soundBlaster = {},
                                  const UltraSoundSettings& ultraSound = {});

// The card's name for a person: "Sound Blaster", "Sound Blaster Pro", "UltraSound".
const char* PlayerCardName(uint8_t card);

// On the current machine, built from `config`: interrupts enabled and the driver started for
// `card` at the port and IRQ of the installed card. False when the card does not answer.
bool StartPlayerDriver(uint8_t card, const MachineConfig& config);

enum class PlayerStart : uint8_t { Playing, NoCard, Unplayable };

// StartPlayerDriver, then the module at `image` (a block of ModuleAreaSize bytes) loaded and
// the sound started.
PlayerStart StartPlayer(uint8_t card, const MachineConfig& config, uint8_t* image);

// Runs the machine to `until` (cycles), servicing the sound at least every `step` cycles, as the
// main loop does between frames. `afterService` runs after each service and returns the end,
// which it may move (to stop once a song has ended); the sound is caught up at the end.
void ServicePlayer(Machine& machine, uint64_t step, uint64_t until,
                   const std::function<uint64_t(uint64_t until)>& afterService = {});

} // namespace orv
