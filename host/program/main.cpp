// The orv program: reads the options, builds the virtual PC and runs the show on it.
#include "host/audio/SoundOutput.h"
#include "host/cli/CardCheck.h"
#include "host/cli/DosEnvironment.h"
#include "host/cli/MenuAnswer.h"
#include "host/cli/Options.h"
#include "host/cli/OutputFile.h"
#include "host/cli/ProgramFiles.h"
#include "host/cli/ProgressBar.h"
#include "host/cli/StartGate.h"
#include "host/cli/Terminal.h"
#include "host/player/ModuleRenderer.h"
#include "host/record/Mp4Recorder.h"
#include "host/record/Recording.h"
#include "host/stills/Screenshot.h"
#include "host/view/CrtFilter.h"
#include "host/window/Window.h"
#include "host/window/WindowRun.h"
#include "machine/Machine.h"
#include "resources/ResourceFile.h"
#include "sound/SoundDriver.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"
#include "startup/SoundSetup.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Every file the run reads: none of them may be an output.
std::vector<orv::RunFile> Inputs(const orv::HostOptions& options) {
    std::vector<orv::RunFile> inputs = {{"the show's program file", "orv.exe"},
                                        {"the resource file", orv::ResourceFileName}};
    if (const std::string program = orv::ProgramFile(); !program.empty())
        inputs.push_back({"the program", program});
    for (const std::string& place : orv::ProgramFilePlaces(orv::ResourceFileName, "share/orv"))
        inputs.push_back({"the resource file", place});
    if (!options.recordPath.empty())
        inputs.push_back({"the recorder module", orv::Mp4Recorder::ModulePath()});
    if (!options.renderModulePath.empty())
        inputs.push_back({"the module played", options.renderModulePath});
    return inputs;
}

std::vector<orv::RunFile> Outputs(const orv::HostOptions& options) {
    std::vector<orv::RunFile> outputs;
    if (!options.recordPath.empty()) outputs.push_back({"--record", options.recordPath});
    if (!options.wavPath.empty()) outputs.push_back({"--wav", options.wavPath});
    return outputs;
}

// Standard output written and flushed: --help and --version fail when their text is lost.
int PrintedStatus() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

orv::MachineConfig MachineConfigFor(const orv::HostOptions& options) {
    orv::MachineConfig config;
    // Up to the start time the show runs unseen, in virtual time.
    bool realtime = !options.deterministic && options.start == 0;
    config.clock = realtime ? orv::ClockMode::Realtime : orv::ClockMode::Deterministic;
    config.fps = options.fps;
    config.soundBlaster = options.soundBlaster;
    config.ultraSound = options.ultraSound;
    config.output = orv::WriteTerminal;
    config.keys = orv::ReadTerminalKey;
    config.environment = orv::DosEnvironment();
    // An explicit --sound answers the menu; a variable that would skip the menu must not
    // overrule it.
    const char* ultrasnd = std::getenv("ULTRASND");
    if (ultrasnd != nullptr && options.sound == orv::SoundChoice::Ask)
        config.environment.push_back(std::string("ULTRASND=") + ultrasnd);
    // Where the show's two files are not in the current directory, the program's own copies are:
    // the music at the end of the program's file, the pictures beside it or in the installed tree.
    if (const std::string self = orv::ProgramFile(); !self.empty())
        config.fileFallbacks["orv.exe"] = {self};
    config.fileFallbacks[orv::ResourceFileName] =
        orv::ProgramFilePlaces(orv::ResourceFileName, "share/orv");
    return config;
}

// Ends the run after the given show time exactly as the Escape key would.
orv::Subscription EndAfter(orv::Machine& machine, uint64_t microseconds) {
    const uint64_t lastTick = orv::TickAtMicroseconds(microseconds);
    return machine.OnFrameDrawn([&machine, lastTick] {
        if (orv::ShowTime() >= lastTick) machine.keyboard.Press(orv::ScanEscape);
    });
}

// Ctrl-C, SIGTERM, SIGHUP and a closed pipe end the show the way Escape does, so that a
// recording is completed, not cut.
orv::Subscription EndOnInterrupt(orv::Machine& machine) {
    orv::CatchEndSignals();
    return machine.OnFrameDrawn([&machine] {
        if (orv::EndSignal() != 0) machine.keyboard.Press(orv::ScanEscape);
    });
}

int RenderModule(const orv::HostOptions& options) {
    // An ending signal ends the music where it is; the file is completed all the same.
    orv::CatchEndSignals();
    orv::OutputFile file(options.wavPath);
    if (!file.Error().empty()) {
        std::fprintf(stderr, "orv: %s\n", file.Error().c_str());
        return 1;
    }
    orv::WavWriter wav(file.Descriptor());
    orv::RenderSettings settings;
    settings.modulePath = options.renderModulePath;
    settings.microseconds = options.seconds;
    settings.card = options.sound == orv::SoundChoice::UltraSound        ? orv::UltraSoundCard
                    : options.sound == orv::SoundChoice::SoundBlasterPro ? orv::SoundBlasterProCard
                                                                         : orv::SoundBlasterCard;
    settings.soundBlaster = options.soundBlaster.value_or(orv::SoundBlasterConfig{});
    settings.ultraSound = options.ultraSound;
    settings.stop = [] { return orv::EndSignal() != 0; };
    std::string error = orv::RenderModule(settings, wav);
    if (!error.empty()) {
        std::fprintf(stderr, "orv: %s\n", orv::Printable(error).c_str());
        return 1;
    }
    if (!options.seconds && wav.Seconds() >= orv::MaxRenderSeconds)
        std::fprintf(stderr,
                     "orv: the module did not end within the %llu minutes a render lasts "
                     "at most: the recording stops there\n",
                     static_cast<unsigned long long>(orv::MaxRenderSeconds / 60));
    if (!wav.Shortfall().empty())
        std::fprintf(stderr, "orv: %s %s\n", orv::Printable(options.wavPath).c_str(),
                     wav.Shortfall().c_str());
    if (!wav.Close()) error = wav.Failure();
    if (error.empty() && file.Keep(error)) return orv::RunStatus(0);
    std::fprintf(stderr, "orv: writing %s failed: %s\n", orv::Printable(options.wavPath).c_str(),
                 error.c_str());
    return 1;
}

std::unique_ptr<orv::Recording> StartRecording(orv::Machine& machine, orv::StartGate& gate,
                                               const orv::HostOptions& options,
                                               const orv::OutputFile& file) {
    orv::Mp4Settings settings;
    settings.path = orv::Printable(file.Path());
    settings.descriptor = file.Descriptor();
    if (options.scale) settings.verticalFactor = options.scale;
    std::string error;
    auto recorder = orv::Mp4Recorder::Open(settings, error);
    if (!recorder) {
        std::fprintf(stderr, "orv: %s\n", error.c_str());
        return nullptr;
    }
    orv::Recording::Filter filter;
    if (options.filter == orv::ScreenFilter::Crt) filter = orv::ApplyCrtFilter;
    return std::make_unique<orv::Recording>(machine, gate, std::move(recorder), filter);
}

// The window, where there is a display and it is wanted; otherwise the run is headless. A run that
// records nothing is watched: the window has the viewer's controls.
std::unique_ptr<orv::Window> OpenWindow(orv::Machine& machine, const orv::HostOptions& options) {
    if (options.headless || !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        return nullptr;
    orv::WindowSettings settings;
    settings.controls = options.recordPath.empty() && options.wavPath.empty();
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.filter = options.filter;
    settings.screenshotDir = options.screenshotDir;
    std::string error;
    auto window = orv::Window::Open(machine, settings, error);
    if (!window) std::fprintf(stderr, "orv: %s; running headless\n", error.c_str());
    return window;
}

int Run(const orv::HostOptions& options) {
    if (options.help) {
        std::fputs(orv::UsageText().c_str(), stdout);
        return PrintedStatus();
    }
    if (options.version) {
        std::puts("orv " ORV_VERSION);
        return PrintedStatus();
    }

    // Whatever is to be written is checked before anything runs, and only replaced when complete.
    if (std::string conflict = orv::CheckOutputs(Outputs(options), Inputs(options));
        !conflict.empty()) {
        std::fprintf(stderr, "orv: cannot record: %s\n", conflict.c_str());
        return 1;
    }

    if (!options.screenshotAt.empty() || options.screenshotDir != ".") {
        if (std::string problem = orv::PrepareScreenshotDir(options.screenshotDir);
            !problem.empty()) {
            std::fprintf(stderr, "orv: %s\n", problem.c_str());
            return 1;
        }
    }

    if (!options.renderModulePath.empty()) return RenderModule(options);

    const std::optional<std::string> menuAnswer =
        orv::MenuAnswer(options.sound, options.soundBlaster.value_or(orv::SoundBlasterConfig{}),
                        options.ultraSound);
    if (!menuAnswer) {
        std::fprintf(stderr, "orv: --sound: the start-up menu offers no such IRQ and port\n");
        return 2;
    }

    // With no card answered there is nothing to hear, and no device worth asking for.
    const bool hearable = !options.deterministic && options.sound != orv::SoundChoice::None;
    orv::SoundOutput sound(hearable, options.wavPath);
    if (!sound.Error().empty()) {
        std::fprintf(stderr, "orv: %s\n", sound.Error().c_str());
        return 1;
    }
    int status = 0;
    bool keep = false;
    std::unique_ptr<orv::OutputFile> recordFile;
    {
        orv::Machine machine(MachineConfigFor(options));
        machine.MakeCurrent();
        machine.dos.TypeAhead(*menuAnswer);
        const orv::Subscription interrupts = EndOnInterrupt(machine);
        const orv::Subscription cardCheck =
            orv::WarnOfUnheardCard(machine, options.ultraSound, options.soundBlaster);
        orv::Subscription end;
        if (options.seconds) end = EndAfter(machine, *options.seconds);
        auto window = OpenWindow(machine, options);
        // A watched window steps the show itself, deterministically, and seeks to --start.
        const bool watched = window && window->HasControls();
        if (watched) machine.SetClockMode(orv::ClockMode::Deterministic);
        const uint64_t gateStart = watched ? 0 : options.start;
        orv::StartGate gate(machine, static_cast<uint32_t>(orv::TickAtMicroseconds(gateStart)),
                            nullptr);
        if (!options.deterministic && !watched)
            gate.OnOpen([&machine] { machine.SetClockMode(orv::ClockMode::Realtime); });
        std::unique_ptr<orv::Recording> recording;
        orv::ProgressBar progress(stderr, options.seconds);
        orv::Subscription progressUpdates;
        if (!options.recordPath.empty()) {
            recordFile = std::make_unique<orv::OutputFile>(options.recordPath);
            if (!recordFile->Error().empty()) {
                std::fprintf(stderr, "orv: %s\n", recordFile->Error().c_str());
                return 1;
            }
            recording = StartRecording(machine, gate, options, *recordFile);
            if (!recording) return 1;
            sound.AddSink(recording.get());
            progressUpdates =
                machine.OnFrameDrawn([&progress] { progress.Update(orv::ShowTime()); });
        }
        gate.SetDownstream(sound.Sink());
        machine.audio = sound.Sink() ? &gate : nullptr;
        orv::TimedScreenshots screenshots(machine, options.screenshotAt, options.screenshotDir);
        try {
            if (watched)
                orv::RunShowInWindow(machine, *window, sound, options.start,
                                     [] { return orv::EndSignal() != 0; });
            else
                orv::RunShow();
        } catch (const orv::ExitRequest& exit) {
            status = exit.status;
        }
        for (uint64_t time : screenshots.Missed())
            std::fprintf(stderr, "orv: the show ended before the screenshot at %s s\n",
                         orv::FormatShowTime(time).c_str());
        // A run that failed, or ended before --start, has nothing worth keeping: whatever the
        // outputs' paths held before stays.
        keep = status == 0 && gate.IsOpen();
        if (status == 0 && (orv::FailedScreenshots() > 0 || !screenshots.Missed().empty()))
            status = 1;
        const bool recorded = !options.recordPath.empty() || !options.wavPath.empty();
        if (status == 0 && !gate.IsOpen() && recorded) {
            // A signal in the run-up to --start says so in the status, like any other.
            std::fprintf(stderr, "orv: the run ended before --start: nothing was recorded\n");
            status = orv::EndSignal() != 0 ? 128 + orv::EndSignal() : 1;
        }
        if (recording) {
            progress.Done();
            if (!recording->Finish()) {
                std::fprintf(stderr, "orv: the recording %s could not be written: %s\n",
                             orv::Printable(options.recordPath).c_str(),
                             recording->Failure().c_str());
                status = 1;
                keep = false;
            }
        }
    }
    if (!sound.Close()) {
        status = 1;
        keep = false;
    }
    // Every output complete: only now does any of them replace what its path held.
    if (keep) {
        std::string error;
        if (recordFile && !recordFile->Keep(error)) {
            std::fprintf(stderr, "orv: %s\n", error.c_str());
            return 1;
        }
        if (!sound.Keep()) return 1;
        if (recordFile)
            std::fprintf(stderr, "orv: recorded to %s\n",
                         orv::Printable(options.recordPath).c_str());
    }
    return orv::RunStatus(status);
}

} // namespace

int main(int argc, char** argv) {
    // Before any file is opened: none of them may become standard input, output or error.
    orv::HoldStandardDescriptors();
    try {
        orv::ParsedOptions parsed =
            orv::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "orv: %s\n", parsed.error.c_str());
            return 2;
        }
        return Run(parsed.options);
    } catch (const std::bad_alloc&) {
        // The outputs' temporary files went with the unwinding.
        std::fputs("orv: out of memory\n", stderr);
    } catch (const std::system_error& failure) {
        std::fprintf(stderr, "orv: %s\n", failure.what());
    }
    return 1;
}
