// The orv program: reads the options, builds the virtual PC and runs the show on it.
#include "platform/host/CrtFilter.h"
#include "platform/host/EndSignals.h"
#include "platform/host/HostSetup.h"
#include "platform/host/ModuleRenderer.h"
#include "platform/host/Options.h"
#include "platform/host/OutputFile.h"
#include "platform/host/ProgressBar.h"
#include "platform/host/Recording.h"
#include "platform/host/Screenshot.h"
#include "platform/host/SoundOutput.h"
#include "platform/host/StartGate.h"
#include "platform/host/Window.h"
#include "platform/machine/Machine.h"
#include "sound/SoundDriver.h"
#include "startup/Clock.h"
#include "startup/Show.h"
#include "startup/SoundSetup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Ends the run after the given show time exactly as the Escape key would.
void EndAfter(orv::Machine& machine, double seconds) {
    // Cuts to a whole tick. Escape is pressed on every drawn frame from that tick on, not just
    // once, so the run does not depend on a single key press being noticed.
    auto lastTick = static_cast<uint32_t>(seconds * orv::TicksPerSecond);
    machine.OnFrameDrawn([&machine, lastTick] {
        if (orv::TickCount >= lastTick) machine.keyboard.Press(orv::ScanEscape);
    });
}

// Ctrl-C and the other ending signals end the show the way Escape does, so that a recording is
// completed, not cut.
void EndOnSignal(orv::Machine& machine) {
    machine.OnFrameDrawn([&machine] {
        if (orv::EndSignal() != 0) machine.keyboard.Press(orv::ScanEscape);
    });
}

int RenderModule(const orv::HostOptions& options) {
    // Declared before the writer, so that the writer is destroyed first.
    orv::OutputFile file(options.wavPath);
    orv::WavWriter wav(file.Path());
    if (!wav.Ok()) {
        std::fprintf(stderr, "orv: cannot create %s\n", file.Path().c_str());
        return 1;
    }
    orv::RenderSettings settings;
    settings.modulePath = options.renderModulePath;
    settings.seconds = options.seconds;
    settings.card = options.renderCard == orv::SoundChoice::UltraSound ? orv::UltraSoundCard
                    : options.renderCard == orv::SoundChoice::SoundBlasterPro
                        ? orv::SoundBlasterProCard
                        : orv::SoundBlasterCard;
    // If no Sound Blaster is installed the settings keep their default one. That does no harm
    // here, because ParseOptions has refused a --card whose card is missing.
    if (options.soundBlaster) settings.soundBlaster = *options.soundBlaster;
    settings.ultraSound = options.ultraSound;
    settings.stopped = [] { return orv::EndSignal() != 0; };
    std::string error = orv::RenderModule(settings, wav);
    // Returning here skips Keep, as does the failure of Close below: only a completely written
    // file is kept.
    if (!error.empty()) {
        std::fprintf(stderr, "orv: %s\n", error.c_str());
        return 1;
    }
    // The order matters: the WAV must be closed before it is kept. If Close fails, `error` is
    // still empty, and the message leaves out the colon and reason.
    if (!wav.Close() || !file.Keep(error)) {
        std::fprintf(stderr, "orv: writing %s failed%s%s\n", options.wavPath.c_str(),
                     error.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    // A rendering stopped by a signal is still kept, complete up to that point, but the exit
    // status reports the signal.
    return orv::EndSignal() != 0 ? orv::SignalStatus(orv::EndSignal()) : 0;
}

std::unique_ptr<orv::Recording> StartRecording(orv::Machine& machine, orv::StartGate& gate,
                                               const orv::HostOptions& options,
                                               const orv::OutputFile& file) {
    orv::Mp4Settings settings;
    settings.path = file.Path();
    // A scale of 0 means "fit the screen", which has no sense for a file, so the recorder's own
    // default factor stays.
    if (options.scale) settings.verticalFactor = options.scale;
    std::string error;
    auto recorder = orv::Mp4Recorder::Open(settings, error);
    // The reason is printed here; the caller only needs to stop on nullptr.
    if (!recorder) {
        std::fprintf(stderr, "orv: %s\n", error.c_str());
        return nullptr;
    }
    orv::Recording::Filter filter;
    if (options.filter == orv::ScreenFilter::Crt) filter = orv::ApplyCrtFilter;
    return std::make_unique<orv::Recording>(machine, gate, std::move(recorder), filter);
}

// The window, where there is a display and it is wanted; otherwise the run is headless.
std::unique_ptr<orv::Window> OpenWindow(orv::Machine& machine, const orv::HostOptions& options) {
    if (options.headless || !(std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")))
        return nullptr;
    orv::WindowSettings settings;
    settings.scale = options.scale;
    settings.fullscreen = options.fullscreen;
    settings.filter = options.filter;
    settings.screenshotDir = options.screenshotDir;
    std::string error;
    auto window = orv::Window::Open(machine, settings, error);
    // Failing to open a window does not end the run: the message is printed, and nullptr lets the
    // show go on without one.
    if (!window) std::fprintf(stderr, "orv: %s; running headless\n", error.c_str());
    return window;
}

} // namespace

int main(int argc, char** argv) {
    orv::ParsedOptions parsed = orv::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orv: %s\n", parsed.error.c_str());
        // Status 2 marks a command line that cannot be carried out, 1 a failure in doing the work.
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
    // Everything that is to be written is checked before anything runs.
    if (std::string problem = orv::OutputProblem(options); !problem.empty()) {
        std::fprintf(stderr, "orv: %s\n", problem.c_str());
        return 1;
    }
    // Installed ahead of both kinds of run, since module rendering and the show both poll
    // EndSignal.
    orv::CatchEndSignals();

    if (!options.renderModulePath.empty()) return RenderModule(options);

    const std::optional<std::string> menuAnswer = orv::MenuAnswer(options);
    if (!menuAnswer) {
        std::fprintf(stderr, "orv: --sound: the start-up menu offers no such IRQ and port\n");
        return 2;
    }

    // Lives outside the block below, so that it outlasts the machine and gate that feed it and can
    // be finished after they are gone.
    orv::SoundOutput sound(!options.deterministic, options.wavPath);
    if (!sound.Error().empty()) {
        std::fprintf(stderr, "orv: %s\n", sound.Error().c_str());
        return 1;
    }
    int status = 0;
    bool keep = false;
    {
        // Must be declared before the machine, whose output and frame callbacks refer to it and
        // which is therefore destroyed first.
        orv::ProgressBar progress(stderr, options.seconds.value_or(orv::ShowLengthSeconds));
        orv::MachineConfig config = orv::MachineConfigFor(options, std::getenv("ULTRASND"));
        config.output = [&progress](std::string_view text) {
            // Ends the bar's line first, or the show's text would continue on it.
            progress.Done();
            orv::WriteDosText(stdout, text);
        };
        config.keys = orv::TerminalKey;
        orv::Machine machine(std::move(config));
        machine.MakeCurrent();
        // The keys are queued before RunShow, so they are already waiting when the menu asks.
        machine.dos.TypeAhead(*menuAnswer);
        EndOnSignal(machine);
        if (options.seconds) EndAfter(machine, *options.seconds);
        // Created without a downstream because the recording needs the gate first; SetDownstream
        // follows below, once the recording has been added to the sound's sinks.
        orv::StartGate gate(
            machine, static_cast<uint32_t>(options.startSeconds * orv::TicksPerSecond), nullptr);
        // The counterpart of MachineConfigFor, which starts the clock in virtual time whenever
        // there is a --start time to reach.
        if (!options.deterministic)
            gate.OnOpen([&machine] { machine.SetClockMode(orv::ClockMode::Realtime); });
        std::unique_ptr<orv::OutputFile> recordFile;
        std::unique_ptr<orv::Recording> recording;
        if (!options.recordPath.empty()) {
            recordFile = std::make_unique<orv::OutputFile>(options.recordPath);
            recording = StartRecording(machine, gate, options, *recordFile);
            if (!recording) return 1;
            sound.AddSink(recording.get());
            // The bar is updated only while recording; in other runs Done finds nothing drawn and
            // prints nothing.
            machine.OnFrameDrawn([&progress] { progress.Update(orv::TickCount); });
        }
        gate.SetDownstream(sound.Sink());
        machine.audio = sound.Sink() ? &gate : nullptr;
        orv::TimedScreenshots screenshots(machine, options.screenshotAt, options.screenshotDir);
        auto window = OpenWindow(machine, options);
        bool warned = false;
        // Waits for the first drawn frame because the show has to choose its card before the
        // warning can be judged. The flag makes it a single check, even when there is nothing to
        // warn of.
        machine.OnFrameDrawn([&machine, &warned, &progress] {
            if (warned) return;
            warned = true;
            if (std::string warning = orv::SilentCardWarning(machine.Config()); !warning.empty()) {
                progress.Done();
                std::fprintf(stderr, "orv: %s\n", warning.c_str());
            }
        });
        try {
            orv::RunShow();
        } catch (const orv::ExitRequest& exit) {
            // The show may end by throwing its exit status; a plain return leaves the status at 0.
            status = exit.status;
        }
        progress.Done();
        // A run that failed before the show began, or was stopped before --start, has nothing
        // to keep: whatever the outputs' paths held before stays.
        keep = status == 0 && gate.IsOpen();
        if (status == 0 && !gate.IsOpen()) {
            std::fprintf(stderr, "orv: the run ended before --start %g s: nothing was recorded\n",
                         options.startSeconds);
            status = 1;
        }
        // A signal's status replaces only success. A run stopped by Ctrl-C before --start already
        // has status 1 and keeps it.
        if (orv::EndSignal() != 0 && (status == 0 || keep))
            status = orv::SignalStatus(orv::EndSignal());
        for (double seconds : screenshots.Missed()) {
            std::fprintf(stderr, "orv: the show ended before the screenshot at %g s\n", seconds);
            // Sets 1 only over 0, so an ending signal's status survives a missed screenshot.
            if (status == 0) status = 1;
        }
        if (orv::FailedScreenshots() != 0 && status == 0) status = 1;
        if (recording) {
            std::string error;
            // Finished even when nothing is to be kept. Keep comes after a successful Finish, so
            // that the path receives only a complete file.
            if (!recording->Finish()) {
                std::fprintf(stderr, "orv: the recording %s could not be written\n",
                             options.recordPath.c_str());
                // With `keep` set, a lost recording overrides even a signal's status; an earlier
                // failure of the show itself stays as it is.
                if (status == 0 || keep) status = 1;
            } else if (keep && !recordFile->Keep(error)) {
                std::fprintf(stderr, "orv: %s\n", error.c_str());
                status = 1;
            } else if (keep) {
                std::fprintf(stderr, "orv: recorded to %s\n", options.recordPath.c_str());
            }
        }
    }
    // Finish is called on this path whether or not the output is kept, since it stands first in
    // the condition. Its failure overrides the status by the same rule as the recording's.
    if (!sound.Finish(keep) && (status == 0 || keep)) status = 1;
    return status;
}
