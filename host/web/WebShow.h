// The show on a web page: the virtual PC and the show in the page's one thread, run a frame at a
// time by the page's script, which presents the picture and plays the sound. The script decides
// when the next frame runs (the audio clock leads); between frames the browser has the thread.
#pragma once

#include "host/web/WebOutput.h"

namespace orv {

// The cards of the page's start screen.
enum class WebCard : int { None = 0, UltraSound = 1, SoundBlaster = 2, SoundBlasterPro = 3 };

} // namespace orv
