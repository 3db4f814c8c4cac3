// The terminal: line ends for files and pipes, and the sound card menu on a real (pseudo)
// terminal, where the keys come raw and an ending signal must not leave the terminal raw.
#include "host/cli/Terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace orv {
namespace {

TEST(Terminal, DosLineEndsBecomeUnixOnesEvenWhenSplitBetweenWrites) {
    const struct {
        std::vector<std::string> pieces;
        std::string expected;
    } cases[] = {
        {{"one\r\ntwo\r\n"}, "one\ntwo\n"},
        {{"one\r", "\ntwo"}, "one\ntwo"},
        {{"bar\rover", "\r\r\n"}, "bar\rover\r\n"},
        {{"\n\n"}, "\n\n"},
    };
    for (const auto& c : cases) {
        bool pendingCr = false;
        std::string out;
        for (const std::string& piece : c.pieces) out += UnixLineEnds(piece, pendingCr);
        EXPECT_EQ(out, c.expected) << c.pieces[0];
    }
}

// The orv program at its sound card menu on a pseudo-terminal of its own.
class MenuOnTerminal {
  public:
    MenuOnTerminal() {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            unsetenv("ULTRASND");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            execl(ORV_BINARY_DIR "/orv", "orv", "--headless", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~MenuOnTerminal() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    int Master() const { return master_; }

    // Reads what the program writes until `text` has appeared.
    bool WaitForText(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (screen_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd in{master_, POLLIN, 0};
            if (poll(&in, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) return false;
            screen_.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
    // Whether the terminal echoes and edits lines, as a shell leaves it.
    bool Cooked() const {
        termios mode{};
        tcgetattr(master_, &mode);
        return (mode.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
    }
    // Waits for the program to take the terminal for its key read.
    bool WaitUntilRaw() const {
        for (int i = 0; i < 200 && Cooked(); ++i) usleep(20000);
        return !Cooked();
    }
    // The exit status, or -1 if it did not exit by itself within a few seconds.
    int WaitForExit() {
        for (int i = 0; i < 250; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(20000);
        }
        return -1;
    }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string screen_;
};

TEST(Terminal, AnEndingSignalAtTheMenuEndsAtOnceAndRestoresTheTerminal) {
    const struct {
        const char* name;
        int signal; // 0: typed as Ctrl-C
        int status;
    } cases[] = {{"Ctrl-C", 0, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
    for (const auto& c : cases) {
        MenuOnTerminal orv;
        ASSERT_TRUE(orv.Started());
        ASSERT_TRUE(orv.WaitForText("What soundcard")) << c.name;
        ASSERT_TRUE(orv.WaitUntilRaw()) << c.name << ": the menu reads keys with echo";
        if (c.signal == 0)
            ASSERT_EQ(write(orv.Master(), "\x03", 1), 1);
        else
            kill(orv.Pid(), c.signal);
        EXPECT_EQ(orv.WaitForExit(), c.status) << c.name;
        EXPECT_TRUE(orv.Cooked()) << c.name << " left the terminal without echo";
    }
}

TEST(Terminal, TheMenuAnsweredOnTheTerminalGoesOnAndLeavesItCooked) {
    MenuOnTerminal orv;
    ASSERT_TRUE(orv.Started());
    ASSERT_TRUE(orv.WaitForText("What soundcard"));
    ASSERT_TRUE(orv.WaitUntilRaw());
    ASSERT_EQ(write(orv.Master(), "q", 1), 1);
    // The show runs past the menu; the terminal is back to normal while it does.
    for (int i = 0; i < 200 && !orv.Cooked(); ++i) usleep(20000);
    EXPECT_TRUE(orv.Cooked());
    kill(orv.Pid(), SIGTERM);
    EXPECT_EQ(orv.WaitForExit(), 143);
    EXPECT_TRUE(orv.Cooked());
}

} // namespace
} // namespace orv
