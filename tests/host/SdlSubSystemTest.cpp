#include "host/audio/SdlSubSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace orv {
namespace {

// SDL takes SIGINT and SIGTERM for itself where it finds them unhandled; the program's own
// handlers (installed earlier or later) must see them instead.
TEST(SdlSubSystem, LeavesTheSignalsToTheProgram) {
    SDL_Quit();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, SIG_DFL);
    ASSERT_EQ(StartSdlSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
    }
    SDL_Quit();
}

} // namespace
} // namespace orv
