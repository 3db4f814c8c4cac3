// The orv program's command line: one table of options, from which both the parser and --help
// are made.
#pragma once

#include "machine/Gf1.h"
#include "machine/SoundBlaster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

enum class SoundChoice { Ask, UltraSound, SoundBlaster, SoundBlasterPro, None };
enum class ScreenFilter { None, Crt };

// Show times are whole microseconds (startup/ShowTime.h turns them into ticks).
struct HostOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool deterministic = false;
    uint32_t fps = 70; // 0 = unlimited
    SoundChoice sound = SoundChoice::Ask;
    std::optional<uint64_t> seconds; // end the run after this much show time
    std::string wavPath;             // record the sound card's output here
    std::string renderModulePath;    // play this S3M file into the WAV instead of the show
    uint32_t scale = 0;              // window size in multiples of 400 lines; 0 = fit the screen
    bool fullscreen = false;
    ScreenFilter filter = ScreenFilter::None;
    std::vector<uint64_t> screenshotAt; // show times
    std::string screenshotDir = ".";
    std::optional<SoundBlasterConfig> soundBlaster = SoundBlasterConfig{}; // the installed card
    UltraSoundSettings ultraSound;
    std::string recordPath; // record the show to this MP4 file (deterministic, no window)
    uint64_t start = 0;     // show time from which the run is watched, heard or recorded
};

struct ParsedOptions {
    HostOptions options;
    std::string error; // empty when the command line was understood
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

// An option as --help describes it; the manual page and the shell's completion are made from
// these at build time, so that they say what --help says.
struct OptionHelp {
    const char* name;
    const char* value; // what it takes, such as "FILE" or "gus|sb"; nullptr for a switch
    const char* help;
};
std::vector<OptionHelp> OptionHelps();

// "12", "12.5", "0.000001": seconds with up to six decimals, as whole microseconds.
std::optional<uint64_t> ParseShowTime(const std::string& text);
// A show time as seconds with three decimals, for messages and file names.
std::string FormatShowTime(uint64_t microseconds);

} // namespace orv
