// How the orv program sets up a run from its options: the virtual PC's configuration, the menu
// keys that --sound types, the outputs checked before anything runs, the warning for a card the
// show was told to drive where none answers, and the show's text on the host's terminal.
#pragma once

#include "platform/host/Options.h"
#include "platform/machine/Machine.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The machine for a run of the show; `ultrasnd` is the host's ULTRASND variable (nullptr when it
// is not set), which reaches the show only when no --sound answers the menu.
MachineConfig MachineConfigFor(const HostOptions& options, const char* ultrasnd);

// The start-up menu's keys that --sound types: the card at the virtual card's IRQ and port; ""
// when the user is to be asked; nothing when the menu offers no such IRQ or port.
std::optional<std::string> MenuAnswer(const HostOptions& options);

// Why one of the files or folders the run is to write cannot be written (one line), or empty.
// A missing screenshot folder is created.
std::string OutputProblem(const HostOptions& options);

// After the show's start-up: one line when the card it chose is not where it drives it, so that
// it plays without sound; empty when the card is there.
std::string SilentCardWarning(const MachineConfig& config);

// The show's DOS text as a Linux program writes it: lines end in LF alone.
void WriteDosText(std::FILE* out, std::string_view text);

} // namespace orv
