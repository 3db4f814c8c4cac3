/*
 * Translates the parsed options into what a run needs: the virtual PC's configuration, the
 * keystrokes for the sound card menu and a check of the output paths. These three read only the
 * options and the host, so they can run before the machine exists. SilentCardWarning instead
 * compares the configuration with the SoundCard, CardPort and CardIrq globals, and so has meaning
 * only once the show's start-up has chosen a card. Problems come back as one line of text, with
 * empty meaning that there is nothing to report.
 */
#include "platform/host/HostSetup.h"

#include "platform/host/OutputFile.h"
#include "platform/host/Screenshot.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"

#include <filesystem>

namespace orv {

MachineConfig MachineConfigFor(const HostOptions& options, const char* ultrasnd) {
    MachineConfig config;
    // Up to the start time the show runs unseen, in virtual time.
    bool realtime = !options.deterministic && options.startSeconds == 0;
    // With --start 60 the clock begins Deterministic even when --deterministic is not given; main
    // switches it to Realtime when the start gate opens.
    config.clock = realtime ? ClockMode::Realtime : ClockMode::Deterministic;
    config.fps = options.fps;
    config.soundBlaster = options.soundBlaster;
    config.ultraSound = options.ultraSound;
    config.environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
    // An explicit --sound answers the menu; a variable that would skip the menu must not
    // overrule it.
    if (ultrasnd != nullptr && options.sound == SoundChoice::Ask)
        config.environment.push_back(std::string("ULTRASND=") + ultrasnd);
    // Where the show's two files are not in the current directory, the program's own copies are.
    std::error_code error;
    // The error_code overload does not throw. If the link cannot be read, no fallbacks are set and
    // the files must be in the current directory.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        config.fileFallbacks["orv.exe"] = self.string();
        config.fileFallbacks["kalimbra.ns"] = (self.parent_path() / "kalimbra.ns").string();
    }
    return config;
}

std::optional<std::string> MenuAnswer(const HostOptions& options) {
    // With --sb-card none there is no configured card, so the default IRQ and port answer the
    // menu. The show can thus be told to drive a card that is not installed.
    const SoundBlasterConfig blaster = options.soundBlaster.value_or(SoundBlasterConfig{});
    switch (options.sound) {
    case SoundChoice::Ask:
        return "";
    case SoundChoice::None:
        return MenuKeysFor(NoSoundCard, 0, 0);
    case SoundChoice::UltraSound:
        return MenuKeysFor(UltraSoundCard, options.ultraSound.irq, options.ultraSound.port);
    case SoundChoice::SoundBlaster:
        return MenuKeysFor(SoundBlasterCard, blaster.irq, blaster.port);
    case SoundChoice::SoundBlasterPro:
        return MenuKeysFor(SoundBlasterProCard, blaster.irq, blaster.port);
    }
    return "";
}

std::string OutputProblem(const HostOptions& options) {
    // An empty path means that this output was not asked for.
    for (const std::string* path : {&options.recordPath, &options.wavPath}) {
        if (path->empty()) continue;
        if (std::string problem = OutputFile::Problem(*path); !problem.empty())
            return "cannot record: " + problem;
    }
    // A folder named on the command line is prepared even without --screenshot-at, since F12 in
    // the window saves there too.
    if (!options.screenshotAt.empty() || options.screenshotDir != ".")
        return PrepareScreenshotDir(options.screenshotDir);
    return {};
}

std::string SilentCardWarning(const MachineConfig& config) {
    char text[160];
    const auto type = static_cast<uint8_t>(SoundCard & CardTypeMask);
    if (type == UltraSoundCard) {
        const UltraSoundSettings& card = config.ultraSound;
        if (!card.installed)
            return "no Gravis UltraSound is installed: the show plays without sound";
        if (card.port != CardPort) {
            std::snprintf(text, sizeof text,
                          "no Gravis UltraSound answers at port %Xh (it is at %Xh): the show plays "
                          "without sound",
                          CardPort, card.port);
            return text;
        }
        // Reached only when the port matches, so each message names the first mismatch found.
        if (card.irq != CardIrq) {
            std::snprintf(text, sizeof text,
                          "the Gravis UltraSound at %Xh raises IRQ %u, not IRQ %u: the show plays "
                          "without sound",
                          card.port, card.irq, CardIrq);
            return text;
        }
    } else if ((type == SoundBlasterCard || type == SoundBlasterProCard) && config.soundBlaster &&
               config.soundBlaster->irq != CardIrq) {
        std::snprintf(text, sizeof text,
                      "the Sound Blaster at %Xh raises IRQ %u, not IRQ %u: its sound will fail",
                      config.soundBlaster->port, config.soundBlaster->irq, CardIrq);
        return text;
    }
    return {};
}

void WriteDosText(std::FILE* out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only when an LF follows: "A\r\nB" becomes "A\nB", while a lone CR is still
        // written.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        std::fputc(text[i], out);
    }
    // A prompt without a line end would otherwise stay in the buffer while the show waits for a
    // key.
    std::fflush(out);
}

} // namespace orv
