// Every part of SDL the program uses is started here, with SDL's own signal handlers off: the
// program catches Ctrl-C, SIGTERM and SIGHUP itself (Terminal.h), to end the show the way Escape
// does, and SDL would otherwise take over those it finds unhandled.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace orv {

// SDL_InitSubSystem: 0 on success.
inline int StartSdlSubSystem(uint32_t flags) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(flags);
}

} // namespace orv
