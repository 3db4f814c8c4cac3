// The signals that end a run early: SIGINT (Ctrl-C), SIGTERM, SIGHUP and SIGPIPE. The first one
// ends the show the way Escape does, so that every recording is completed; a second one ends the
// program at once. Whatever way the program leaves, the terminal is left as it was found.
#pragma once

namespace orv {

// Installs the handlers. Interrupted system calls are not restarted, so that a key being awaited
// stops being awaited.
void CatchEndSignals();
// The first ending signal received, 0 while none has come.
int EndSignal();
// The exit status of a program ended by `signal`, as a shell reports it.
inline int SignalStatus(int signal) {
    return 128 + signal;
}

// One key from the terminal, without echo and without waiting for Enter; -1 when none will come
// (the input has ended). An ending signal while the key is awaited ends the program at once with
// SignalStatus (an ExitRequest), the terminal put back first.
int TerminalKey();

} // namespace orv
