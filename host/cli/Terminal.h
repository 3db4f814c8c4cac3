// The terminal as the show's text screen and keyboard: DOS output goes to standard output, and
// key reads take one key from standard input without echo. The signals that end a run (Ctrl-C,
// SIGTERM, SIGHUP, a closed pipe) are caught here, so that the terminal is never left without
// echo and a run can finish its files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv {

void WriteTerminal(std::string_view text);
// Called before each WriteTerminal from now on (nullptr: nothing), so that a status line on the
// terminal can be ended first.
void BeforeTerminalOutput(std::function<void()> call);
// One key without echo; -1 at the end of input. An ending signal that arrives while it waits
// ends the run at once: the terminal is restored and ExitRequest{128 + signal} is thrown.
int ReadTerminalKey();

// DOS text with its CR LF line ends as LF, for a file or a pipe. `pendingCr` carries a CR that
// ended one piece of text over to the next.
std::string UnixLineEnds(std::string_view text, bool& pendingCr);

// From here on the ending signals are caught rather than fatal.
void CatchEndSignals();
// The first ending signal caught, or 0.
int EndSignal();
// The status a run ends with: a run stopped by a signal says so (128 + signal) even when it
// finished cleanly.
int RunStatus(int status);

} // namespace orv
