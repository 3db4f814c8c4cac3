// S3M modules built in code for the player's tests, and the start of play that SoundStart makes.
#pragma once

#include "sound/Effects.h"
#include "sound/SoundBackend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv::test {

// One entry of a packed row. The note column is written when a note or an instrument is given.
struct Cell {
    uint8_t row = 0;
    uint8_t channel = 0;
    std::optional<uint8_t> note{}; // octave high nibble, semitone low; 254 cut; 255 none
    uint8_t instrument = 0;        // 1-based, 0 none
    std::optional<uint8_t> volume{};
    std::optional<uint8_t> effect{}; // 1-26 for A-Z
    uint8_t parameter = 0;
};

constexpr std::optional<uint8_t> Fx(char letter) {
    return EffectNumber(letter);
}

struct TestInstrument {
    uint32_t length = 2000;
    uint32_t loopBegin = 0;
    uint32_t loopEnd = 0;
    uint8_t volume = 48;
    bool loop = false;
    uint16_t middleC = 8363;
};

struct TestSong {
    uint8_t speed = 6;
    uint8_t tempo = 125;
    std::vector<uint8_t> channels = {0, 8, 1, 9}; // the other settings are 255
    std::vector<uint8_t> orders = {0, 255};
    std::vector<TestInstrument> instruments = {TestInstrument{}, TestInstrument{.volume = 20}};
    std::vector<std::vector<Cell>> patterns = {{}};
};

// The image of a ModuleAreaSize block holding the song, and where its parts were put.
struct BuiltModule {
    std::vector<uint8_t> image;
    std::vector<uint32_t> instrumentHeaders;
    std::vector<uint32_t> patterns; // offset of each pattern's length word
    std::vector<uint32_t> samples;
};

BuiltModule BuildModule(const TestSong& song);

// What the player told the output device, in order: "pitch c P", "volume c", "stop c", "cut c",
// "retrigger c", "start c", "tempo", "row".
extern std::vector<std::string> DeviceEvents;
// An output device that only records the player's events into DeviceEvents.
extern const SoundBackend RecordingDevice;
// The periods of the "pitch" events of channel c, in order.
std::vector<uint32_t> PitchesOf(uint8_t c);

// Clears what the player keeps between songs, so that each test starts from the program's start.
void ResetPlayer();
// ResetPlayer, SoundLoadModule with `device` as the output, then the first row and the pacing
// reset as SoundStart makes them; false when the module is not loaded.
bool StartSong(BuiltModule& module, const SoundBackend* device = nullptr);
// Runs `count` ticks.
void PlayTicks(uint32_t count);
// Ticks until the next row has been parsed; returns how many that took.
uint32_t PlayUntilNextRow();

} // namespace orv::test
