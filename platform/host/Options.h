// The orv program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

enum class SoundChoice { Ask, UltraSound, SoundBlaster, SoundBlasterPro, None };

struct HostOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool deterministic = false;
    uint32_t fps = 70; // 0 = unlimited
    SoundChoice sound = SoundChoice::Ask;
    std::optional<double> seconds; // end the run after this much show time
    std::string wavPath;           // record the sound card's output here
};

struct ParsedOptions {
    HostOptions options;
    std::string error; // empty when the command line was understood
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();

} // namespace orv
