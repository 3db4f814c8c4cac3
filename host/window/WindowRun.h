// The show in a window with the viewer's controls: the viewer core steps the show, one frame at a
// time, in deterministic virtual time paced to the wall clock at the chosen
// speed, so that every picture is the one a deterministic run shows at that time and any moment
// can be returned to exactly. Away from normal speed the sound is muted.
#pragma once

#include <cstdint>
#include <functional>

namespace orv {

class Machine;
class Window;
class SoundOutput;

// Runs the show from `startMicroseconds` of show time (reached unseen) to its end; leaves through
// the show's shutdown (ExitRequest). `machine` runs deterministically; `window` has controls.
// `interrupted` is asked while paused, when no frame runs to notice a signal.
[[noreturn]] void RunShowInWindow(Machine& machine, Window& window, SoundOutput& sound,
                                  uint64_t startMicroseconds,
                                  const std::function<bool()>& interrupted);

} // namespace orv
