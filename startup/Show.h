// The program's outermost control flow: start-up, the frame loop over the two routine slots, the
// closing loop and the shutdown.
#pragma once

#include <cstdint>

namespace orv {

// Paces the sound service: 40 is added per iteration; a carry calls the service.
extern uint8_t ServiceAccumulator;
inline constexpr uint8_t ServiceStep = 40;

extern const char SignOffLine[];

// Runs the show to its end or to Escape and leaves through PlatformExit.
[[noreturn]] void RunShow();

} // namespace orv
