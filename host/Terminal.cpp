/*
 * Writes text to standard output at once and reads single bytes from standard input, taking a
 * terminal out of line mode only while one read lasts.
 */
#include "host/Terminal.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace orv {

void WriteTerminal(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

int ReadTerminalKey() {
    termios saved{};
    bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // With these two values the read waits, without a time limit, for one byte.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    unsigned char key = 0;
    ssize_t got = read(STDIN_FILENO, &key, 1);
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? key : -1;
}

} // namespace orv
