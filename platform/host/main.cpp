// The orv program: reads the options, builds the virtual PC and runs the show on it.
#include "platform/host/Options.h"
#include "platform/host/Screenshot.h"
#include "platform/host/SoundOutput.h"
#include "platform/machine/Machine.h"
#include "startup/Clock.h"
#include "startup/Show.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

orv::MachineConfig MachineConfigFor(const orv::HostOptions& options) {
    orv::MachineConfig config;
    config.clock = options.deterministic ? orv::ClockMode::Deterministic : orv::ClockMode::Realtime;
    config.fps = options.fps;
    config.soundBlaster = options.soundBlaster;
    config.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
    if (const char* ultrasnd = std::getenv("ULTRASND"))
        config.environment.push_back(std::string("ULTRASND=") + ultrasnd);
    // Where the show's two files are not in the current directory, the program's own copies are.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        config.fileFallbacks["orv.exe"] = self.string();
        config.fileFallbacks["kalimbra.ns"] = (self.parent_path() / "kalimbra.ns").string();
    }
    return config;
}

// Ends the run after the given show time exactly as the Escape key would.
void EndAfter(orv::Machine& machine, double seconds) {
    auto lastTick = static_cast<uint32_t>(seconds * orv::TicksPerSecond);
    machine.OnFrameDrawn([&machine, lastTick] {
        if (orv::TickCount >= lastTick) machine.keyboard.Press(orv::ScanEscape);
    });
}

} // namespace

int main(int argc, char** argv) {
    orv::ParsedOptions parsed = orv::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orv: %s\n", parsed.error.c_str());
        return 2;
    }
    const orv::HostOptions& options = parsed.options;
    if (options.help) {
        std::fputs(orv::UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("orv " ORV_VERSION);
        return 0;
    }

    orv::SoundOutput sound(!options.deterministic, options.wavPath);
    if (!sound.Error().empty()) {
        std::fprintf(stderr, "orv: %s\n", sound.Error().c_str());
        return 1;
    }
    int status = 0;
    {
        orv::Machine machine(MachineConfigFor(options));
        machine.MakeCurrent();
        machine.audio = sound.Sink();
        if (options.seconds) EndAfter(machine, *options.seconds);
        orv::TimedScreenshots screenshots(machine, options.screenshotAt, options.screenshotDir);
        try {
            orv::RunShow();
        } catch (const orv::ExitRequest& exit) {
            status = exit.status;
        }
        for (double seconds : screenshots.Missed())
            std::fprintf(stderr, "orv: the show ended before the screenshot at %g s\n", seconds);
    }
    return sound.Finish() ? status : 1;
}
