// The orv program's command line.
#pragma once

#include "platform/machine/Gf1.h"
#include "platform/machine/SoundBlaster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

// The show's whole length in show time, its closing included.
extern const double ShowLengthSeconds;

enum class SoundChoice { Ask, UltraSound, SoundBlaster, SoundBlasterPro, None };
enum class ScreenFilter { None, Crt };

struct HostOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool deterministic = false;
    uint32_t fps = 70; // 0 = unlimited
    SoundChoice sound = SoundChoice::Ask;
    std::optional<double> seconds; // end the run after this much show time
    std::string wavPath;           // record the sound card's output here
    std::string renderModulePath;  // play this S3M file into the WAV instead of the show
    SoundChoice renderCard = SoundChoice::SoundBlaster; // ... through this card's driver
    uint32_t scale = 0; // window size in multiples of 400 lines; 0 = fit the screen
    bool fullscreen = false;
    ScreenFilter filter = ScreenFilter::None;
    std::vector<double> screenshotAt; // show times, in seconds
    std::string screenshotDir = ".";
    std::optional<SoundBlasterConfig> soundBlaster = SoundBlasterConfig{}; // the installed card
    UltraSoundSettings ultraSound;
    std::string recordPath;  // record the show to this MP4 file (deterministic, no window)
    double startSeconds = 0; // show time from which the run is watched, heard or recorded
};

struct ParsedOptions {
    HostOptions options;
    std::string error; // empty when the command line was understood
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

} // namespace orv
