// Lays the song and its instruments out as a Scream Tracker 3 module.
#pragma once

#include "content/music/Score.h"
#include "content/music/Synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::music {

struct ModuleSettings {
    std::string title;
    uint8_t speed = 5;   // ticks per row
    uint8_t tempo = 125; // 50 ticks per second
};

// The whole file: header, order list, parapointers, instrument headers, packed patterns and
// unsigned 8-bit sample data, each sample followed by silence for players that read past its end.
// Instruments whose sample bytes are the same share one copy of them.
std::vector<uint8_t> WriteS3m(const ModuleSettings& settings, const Song& song,
                              const std::vector<Instrument>& instruments);

// Silence stored after every sample.
inline constexpr uint32_t SampleTailSilence = 2048;

} // namespace orv::music
