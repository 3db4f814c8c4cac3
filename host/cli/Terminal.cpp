#include "host/cli/Terminal.h"

#include "machine/Machine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace orv {

namespace {

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t CaughtSignal = 0;
// The terminal's own settings while a key is awaited in raw mode, for a quit to put back.
termios AwaitingTerminal{};
std::function<void()> BeforeOutput;

void NoteEndSignal(int signal) {
    if (CaughtSignal == 0) CaughtSignal = signal;
}

sigset_t EndingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndingSignals) sigaddset(&set, signal);
    return set;
}

// Waits until standard input has a key or an ending signal arrives; false for the signal. The
// signals are blocked between the check and the wait, so that none slips in unseen; a signal
// that another thread (the sound library's) takes is seen within a tenth of a second.
bool WaitForKey() {
    const sigset_t ending = EndingSignalSet();
    sigset_t open;
    sigprocmask(SIG_BLOCK, &ending, &open);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const timespec tenth{0, 100'000'000};
    int ready = 0;
    while (CaughtSignal == 0 && ready <= 0) {
        ready = ppoll(&input, 1, &tenth, &open);
        if (ready < 0 && errno != EINTR) break;
    }
    sigprocmask(SIG_SETMASK, &open, nullptr);
    return CaughtSignal == 0;
}

// Ctrl-\ while a key is awaited: the terminal gets its echo back before the quit goes ahead as
// it always does (a core dump where the system keeps one).
void RestoreTerminalAndQuit(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &AwaitingTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void WriteTerminal(std::string_view text) {
    static const bool Terminal = isatty(STDOUT_FILENO);
    static bool pendingCr = false;
    if (BeforeOutput) BeforeOutput();
    if (Terminal) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
        const std::string lines = UnixLineEnds(text, pendingCr);
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    }
    std::fflush(stdout);
}

void BeforeTerminalOutput(std::function<void()> call) {
    BeforeOutput = std::move(call);
}

std::string UnixLineEnds(std::string_view text, bool& pendingCr) {
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        if (pendingCr && c != '\n') out += '\r';
        pendingCr = c == '\r';
        if (!pendingCr) out += c;
    }
    return out;
}

int ReadTerminalKey() {
    termios saved{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    struct sigaction quit {
    }, quitBefore{};
    bool quitCaught = false;
    if (tty) {
        AwaitingTerminal = saved;
        quit.sa_handler = RestoreTerminalAndQuit;
        sigemptyset(&quit.sa_mask);
        quitCaught = sigaction(SIGQUIT, nullptr, &quitBefore) == 0 &&
                     quitBefore.sa_handler == SIG_DFL && sigaction(SIGQUIT, &quit, nullptr) == 0;
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char key = 0;
    ssize_t got = -1;
    if (WaitForKey()) {
        do got = read(STDIN_FILENO, &key, 1);
        while (got < 0 && errno == EINTR && CaughtSignal == 0);
    }
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    if (quitCaught) sigaction(SIGQUIT, &quitBefore, nullptr);
    if (CaughtSignal != 0) throw ExitRequest{128 + CaughtSignal};
    return got == 1 ? key : -1;
}

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : EndingSignals) {
        // A signal ignored when the program started (nohup, a shell's background job) stays
        // ignored: whoever started it asked for that.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    // A file that reaches the size limit fails its write, with a reason, rather than killing the
    // run with its partial file.
    std::signal(SIGXFSZ, SIG_IGN);
}

int EndSignal() {
    return CaughtSignal;
}

int RunStatus(int status) {
    return status == 0 && CaughtSignal != 0 ? 128 + CaughtSignal : status;
}

} // namespace orv
