#include "platform/host/EndSignals.h"

#include "platform/machine/Machine.h"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr int Caught[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t received = 0;
// The terminal's settings while a key is awaited in raw mode, to be put back from a handler.
termios savedTerminal{};
volatile std::sig_atomic_t terminalRaw = 0;

void RestoreTerminal() {
    if (terminalRaw) {
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        terminalRaw = 0;
    }
}

void OnEndSignal(int signal) {
    RestoreTerminal();
    if (received != 0 && signal != SIGPIPE) {
        // A second request: the user does not want to wait for the show to wind down.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    if (received == 0) received = signal;
}

} // namespace

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART
    for (int signal : Caught) sigaction(signal, &action, nullptr);
}

int EndSignal() {
    return received;
}

int TerminalKey() {
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (tty) {
        termios raw = savedTerminal;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminalRaw = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char key = 0;
    ssize_t got = -1;
    while (received == 0) {
        got = read(STDIN_FILENO, &key, 1);
        if (got >= 0 || errno != EINTR) break;
    }
    RestoreTerminal();
    if (received != 0) throw ExitRequest{SignalStatus(received)};
    return got == 1 ? key : -1;
}

} // namespace orv
