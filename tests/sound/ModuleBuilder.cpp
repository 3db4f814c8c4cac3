/*
 * Lays out a TestSong as an S3M image in memory and drives the player through it without sound
 * hardware. BuildModule packs the headers, patterns and samples in file order and notes their
 * offsets, so that tests can damage chosen bytes. StartSong puts the player's globals into a known
 * state, loads the image and parses row 0; after that PlayTicks or PlayUntilNextRow move the song
 * on. Events reach DeviceEvents only when RecordingDevice is passed to StartSong.
 */
#include "tests/sound/ModuleBuilder.h"

#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"

#include <algorithm>
#include <string>

namespace orv::test {

namespace {

constexpr uint32_t InstrumentHeaderSize = 0x50;

// Rounds up to a multiple of 16 and keeps one that already is: 97 gives 112, 96 stays 96.
uint32_t Align16(uint32_t offset) {
    return (offset + 15) & ~15u;
}

// Writes the low byte first, one byte at a time, so `at` may be odd, as the pointer lists are
// after an odd number of orders.
void Put16(std::vector<uint8_t>& image, uint32_t at, uint32_t value) {
    image[at] = static_cast<uint8_t>(value);
    image[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& image, uint32_t at, uint32_t value) {
    Put16(image, at, value & 0xFFFF);
    Put16(image, at + 2, value >> 16);
}

std::vector<uint8_t> PackPattern(std::vector<Cell> cells) {
    // The stable sort lets a test list cells in any row order while those of one row keep theirs.
    // Cells beyond the last row are not packed.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.row < b.row; });
    std::vector<uint8_t> packed;
    auto cell = cells.begin();
    for (uint32_t row = 0; row < RowsPerPattern; ++row) {
        for (; cell != cells.end() && cell->row == row; ++cell) {
            const bool noteColumn = cell->note.has_value() || cell->instrument != 0;
            // The low bits hold the channel and the top three say which columns follow. Note 0x40,
            // instrument 1, volume 20 and D32 on channel 0 pack to E0 40 01 14 04 32. An entry for
            // channel 0 must carry at least one flag, because a byte of 0 ends the row.
            packed.push_back(static_cast<uint8_t>(cell->channel | (noteColumn ? 0x20 : 0) |
                                                  (cell->volume ? 0x40 : 0) |
                                                  (cell->effect ? 0x80 : 0)));
            if (noteColumn) {
                packed.push_back(cell->note.value_or(255));
                packed.push_back(cell->instrument);
            }
            // Tests for presence, not for the value, so volume 0 is written too.
            if (cell->volume) packed.push_back(*cell->volume);
            if (cell->effect) {
                packed.push_back(*cell->effect);
                packed.push_back(cell->parameter);
            }
        }
        packed.push_back(0);
    }
    return packed;
}

std::string Event(const char* name, uint8_t c) {
    return name + (" " + std::to_string(c));
}

} // namespace

std::vector<std::string> DeviceEvents;

const SoundBackend RecordingDevice = {
    .afterRow = [] { DeviceEvents.push_back("row"); },
    .updatePitch =
        [](uint8_t c, uint32_t period) {
            DeviceEvents.push_back(Event("pitch", c) + " " + std::to_string(period));
        },
    .volumeChanged = [](uint8_t c) { DeviceEvents.push_back(Event("volume", c)); },
    .channelStopped = [](uint8_t c) { DeviceEvents.push_back(Event("stop", c)); },
    .noteCut = [](uint8_t c) { DeviceEvents.push_back(Event("cut", c)); },
    .retriggered = [](uint8_t c) { DeviceEvents.push_back(Event("retrigger", c)); },
    .delayedStart = [](uint8_t c) { DeviceEvents.push_back(Event("start", c)); },
    .tempoChanged = [] { DeviceEvents.push_back("tempo"); },
};

std::vector<uint32_t> PitchesOf(uint8_t c) {
    std::vector<uint32_t> periods;
    // The trailing space keeps channel 1 from matching the events of channel 10.
    const std::string prefix = Event("pitch", c) + " ";
    for (const std::string& event : DeviceEvents) {
        if (event.rfind(prefix, 0) == 0) periods.push_back(std::stoul(event.substr(prefix.size())));
    }
    return periods;
}

BuiltModule BuildModule(const TestSong& song) {
    BuiltModule built;
    std::vector<uint8_t>& image = built.image;
    image.assign(ModuleAreaSize, 0);
    const auto orders = static_cast<uint32_t>(song.orders.size());
    const auto instruments = static_cast<uint32_t>(song.instruments.size());
    const auto patterns = static_cast<uint32_t>(song.patterns.size());
    Put16(image, S3mHeader::OrderCount, orders);
    Put16(image, S3mHeader::InstrumentCount, instruments);
    Put16(image, S3mHeader::PatternCount, patterns);
    std::copy_n("SCRM", 4, image.begin() + S3mHeader::Signature);
    image[S3mHeader::InitialSpeed] = song.speed;
    image[S3mHeader::InitialTempo] = song.tempo;
    // Settings beyond the song's own list stay 255. The list must not be longer than MaxChannels.
    std::fill_n(image.begin() + S3mHeader::ChannelSettings, MaxChannels, 255);
    std::copy(song.channels.begin(), song.channels.end(),
              image.begin() + S3mHeader::ChannelSettings);
    std::copy(song.orders.begin(), song.orders.end(), image.begin() + S3mHeader::OrderList);
    const uint32_t instrumentPointers = S3mHeader::OrderList + orders;
    const uint32_t patternPointers = instrumentPointers + 2 * instruments;

    // Pointers hold offsets divided by 16, so every part they name has to start on a multiple of
    // 16. Instrument headers need no further rounding, their size of 0x50 being such a multiple.
    uint32_t next = Align16(patternPointers + 2 * patterns);
    for (uint32_t k = 0; k < instruments; ++k) {
        built.instrumentHeaders.push_back(next);
        Put16(image, instrumentPointers + 2 * k, next / 16);
        next += InstrumentHeaderSize;
    }
    for (uint32_t p = 0; p < patterns; ++p) {
        const std::vector<uint8_t> packed = PackPattern(song.patterns[p]);
        built.patterns.push_back(next);
        Put16(image, patternPointers + 2 * p, next / 16);
        // The length word counts its own two bytes.
        Put16(image, next, static_cast<uint32_t>(packed.size() + 2));
        std::copy(packed.begin(), packed.end(), image.begin() + next + 2);
        next = Align16(next + 2 + static_cast<uint32_t>(packed.size()));
    }
    // Samples go last, once the patterns have fixed where free space begins, so the first sample's
    // offset also marks the end of headers and patterns.
    for (uint32_t k = 0; k < instruments; ++k) {
        const TestInstrument& instrument = song.instruments[k];
        const uint32_t header = built.instrumentHeaders[k];
        built.samples.push_back(next);
        image[header] = 1; // a sample
        Put16(image, header + S3mInstrument::Segment, next / 16);
        Put32(image, header + S3mInstrument::Length, instrument.length);
        Put32(image, header + S3mInstrument::LoopBegin, instrument.loopBegin);
        Put32(image, header + S3mInstrument::LoopEnd, instrument.loopEnd);
        image[header + S3mInstrument::Volume] = instrument.volume;
        image[header + S3mInstrument::Flags] = instrument.loop ? 1 : 0;
        Put32(image, header + S3mInstrument::MiddleC, instrument.middleC);
        // The header keeps the full length even when the block ends first; only the bytes that fit
        // are written.
        for (uint32_t i = 0; i < instrument.length && next + i < ModuleAreaSize; ++i) {
            // A rising ramp of 64 bytes from 96 to 159, around the unsigned midpoint 128.
            image[next + i] = static_cast<uint8_t>(128 + (i % 64) - 32);
        }
        next = Align16(next + instrument.length);
    }
    return built;
}

void ResetPlayer() {
    ChannelState = ChannelFields{};
    PatternLoop = {};
    SoundDevice = nullptr;
    MixRate = 22222;
    Speed = TickRate = TicksLeft = SamplesPerTick = SamplesToTick = 0;
    NextOrder = PatternPosition = 0;
    RowCounter = 0;
    C2spdTable.fill(DefaultMiddleC);
    DeviceEvents.clear();
}

bool StartSong(BuiltModule& module, const SoundBackend* device) {
    ResetPlayer();
    // Has to follow ResetPlayer, which clears the device, and precede PlayRow, so that what row 0
    // raises can be recorded.
    SoundDevice = device;
    if (!SoundLoadModule(module.image.data())) return false;
    PlayRow();
    PacingReset();
    return true;
}

void PlayTicks(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) PlayTick();
}

uint32_t PlayUntilNextRow() {
    uint32_t ticks = 0;
    // The flag is tested after the tick because it may still be set from the row just parsed; a
    // test beforehand could return 0.
    do {
        PlayTick();
        ++ticks;
    } while (!FirstTick);
    return ticks;
}

} // namespace orv::test
