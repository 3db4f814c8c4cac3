// The keys that answer the show's start-up menu when the sound card was chosen before the show
// began (on the command line, or on the web page): the card at the port and IRQ where the virtual
// PC installed it. Every host types the same answer, so the menu's key layout is known here only.
#pragma once

#include "host/cli/Options.h"

#include <optional>
#include <string>

namespace orv {

// "" for SoundChoice::Ask (the user answers); nullopt when the card's port or IRQ is not one the
// menu offers.
std::optional<std::string> MenuAnswer(SoundChoice choice, const SoundBlasterConfig& soundBlaster,
                                      const UltraSoundSettings& ultraSound);

} // namespace orv
