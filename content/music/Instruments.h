// The show's instrument set, synthesised: drums, bass, pads, leads and effects. The score names
// instruments by the names given here.
#pragma once

#include "content/music/Synth.h"

#include <vector>

namespace orv::music {

// All instruments in module order (the first is instrument 1).
std::vector<Instrument> MakeInstruments();

} // namespace orv::music
