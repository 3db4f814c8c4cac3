// The program's outermost control flow, in pieces that a host can drive one frame at a time:
// start-up, one iteration of the frame loop (or of the closing loop), the shutdown. With
// startup/ShowState.h (reset and snapshots) this is all a host needs of the show.
#pragma once

#include "startup/ShowState.h"

#include <cstdint>

namespace orv {

// Paces the sound service: 40 is added per iteration; a carry calls the service.
extern uint8_t ServiceAccumulator;
inline constexpr uint8_t ServiceStep = 40;

extern const char SignOffLine[];

// Where the show stands between two iterations.
enum class ShowStage : uint8_t {
    NotStarted,
    FrameLoop,
    ClosingLoop,
    Ended, // Escape was seen, or the closing ran out: only the shutdown is left
};
extern ShowStage Stage;

// Sound card, resources, module, cleared frames, sound and clock started. A failure leaves
// through PlatformExit(1) without a message.
void StartShow();
// One iteration of the frame loop, or of the closing loop once the show time has reached
// ShowEndTick: one frame drawn, the sound serviced, the keyboard read.
void RunShowFrame();
bool ShowEnded();
// Ticks since the clock started (TickCount).
uint32_t ShowTime();
// Sound off, the clock and the text mode back, the sign-off; leaves through PlatformExit(0). A
// show that started up always leaves with status 0; only a failed start-up leaves with 1.
[[noreturn]] void ShutDownShow();

// The three above in one call: runs the show to its end or to Escape.
[[noreturn]] void RunShow();

} // namespace orv
