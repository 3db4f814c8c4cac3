// Seeds for fuzz_Module: the show's own module and small songs built in code that between them
// reach every effect, the order list's markers, pattern loops and breaks, every channel slot and
// the instruments' loop layouts. Writes them into the folder given.
#include "tests/sound/ModuleBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace orv;
using test::Cell;
using test::Fx;
using test::TestInstrument;
using test::TestSong;

// Every effect on every second row, with a parameter that differs per effect and per pattern.
TestSong EveryEffect() {
    TestSong song;
    // Three ticks a row leave ticks between rows, where effects that act on each tick can do their
    // work.
    song.speed = 3;
    song.channels = {0, 8, 1, 9, 2, 10};
    // 254 is the format's skip marker and 255 its end marker, so the skip sits between patterns 0
    // and 1 and the end after pattern 2.
    song.orders = {0, 254, 1, 2, 255};
    // The last two are the edge cases: a sample with no data, and a loop switched on whose begin
    // and end are both 600, so it spans nothing.
    song.instruments = {{.length = 3000, .loopBegin = 100, .loopEnd = 2900, .loop = true},
                        {.length = 500},
                        {.length = 0},
                        {.length = 1200, .loopBegin = 600, .loopEnd = 600, .loop = true}};
    for (uint8_t pattern = 0; pattern < 3; ++pattern) {
        std::vector<Cell> cells;
        // Effect numbers 1 to 26 are the letters A to Z. Effect 26 lands on row 52, inside the
        // pattern's 64 rows, with volume 52, below the limit of 64. Instrument 0, at every fifth
        // effect, names none. The parameter runs from 0x12 (effect 1, pattern 0) to 0x4D (effect
        // 26, pattern 2).
        for (uint8_t effect = 1; effect <= 26; ++effect) {
            cells.push_back({.row = static_cast<uint8_t>(effect * 2),
                             .channel = static_cast<uint8_t>(effect % 6),
                             .note = static_cast<uint8_t>(0x30 + 0x10 * pattern + effect % 12),
                             .instrument = static_cast<uint8_t>(effect % 5),
                             .volume = static_cast<uint8_t>(effect * 2),
                             .effect = effect,
                             .parameter = static_cast<uint8_t>(0x11 * (pattern + 1) + effect)});
        }
        song.patterns.push_back(cells);
    }
    return song;
}

// Pattern loops, a jump back in the order list, a break, note delay, cut and retrigger.
TestSong Flow() {
    TestSong song;
    // Pattern 1 plays first, so its break on row 30 leads into pattern 0.
    song.orders = {1, 0, 255};
    Cell note{.channel = 0, .note = 0x40, .instrument = 1};
    // B0 on row 4 marks the loop's start and B2 on row 8 asks for two repeats, so rows 4 to 8 play
    // three times. The jump on row 20 goes to order 1, which is this same pattern, so the song
    // keeps coming back here.
    std::vector<Cell> first = {note,
                               {.row = 4, .effect = Fx('S'), .parameter = 0xB0},
                               {.row = 8, .effect = Fx('S'), .parameter = 0xB2},
                               {.row = 9,
                                .channel = 1,
                                .note = 0x52,
                                .instrument = 2,
                                .effect = Fx('S'),
                                .parameter = 0xD3},
                               {.row = 10,
                                .channel = 2,
                                .note = 0x47,
                                .instrument = 1,
                                .effect = Fx('S'),
                                .parameter = 0xC2},
                               {.row = 11,
                                .channel = 3,
                                .note = 0x44,
                                .instrument = 2,
                                .effect = Fx('Q'),
                                .parameter = 0x82},
                               {.row = 20, .effect = Fx('B'), .parameter = 1}};
    // Note 254 is the format's note cut, here with no instrument beside it.
    std::vector<Cell> second = {note,
                                {.row = 1, .channel = 1, .note = 254},
                                {.row = 30, .effect = Fx('C'), .parameter = 0x10}};
    song.patterns = {first, second};
    return song;
}

// All 32 channel slots playing at once, fastest pace.
TestSong AllChannels() {
    TestSong song;
    song.speed = 1;
    song.tempo = 255;
    song.channels.clear();
    // The settings 0 to 15 are each given to two slots, 16 apart.
    for (uint8_t c = 0; c < 32; ++c) song.channels.push_back(c % 16);
    std::vector<Cell> cells;
    // One note a row, slot c on row c, so the last slot starts on row 31. The high digit is the
    // octave and the low one the semitone: c = 31 gives 0x77.
    for (uint8_t c = 0; c < 32; ++c) {
        cells.push_back({.row = static_cast<uint8_t>(c),
                         .channel = c,
                         .note = static_cast<uint8_t>(0x10 * (c % 8) + c % 12),
                         .instrument = 1,
                         .volume = 64});
    }
    song.patterns = {cells};
    return song;
}

// The most instruments the player keeps, each a different loop layout, at the slowest pace.
TestSong ManyInstruments() {
    TestSong song;
    song.speed = 255;
    song.tempo = 32;
    song.instruments.clear();
    // The periods 7, 3, 5 and 2 repeat together only after 210, so no two of the 99 layouts match.
    // Some loops end past their sample: k = 4 has length 192 and loop end 232. The middle C rate
    // wraps at 16 bits from k = 65, where 65805 becomes 269.
    for (uint32_t k = 0; k < 99; ++k) {
        song.instruments.push_back({.length = 64 + 32 * (k % 7),
                                    .loopBegin = 16 * (k % 3),
                                    .loopEnd = 40 + 48 * (k % 5),
                                    .volume = static_cast<uint8_t>(k % 65),
                                    .loop = k % 2 == 0,
                                    .middleC = static_cast<uint16_t>(1000 + 997 * k)});
    }
    std::vector<Cell> cells;
    // Even rows use instruments 1 to 63 and odd rows 37 to 99, so the number never passes the 99
    // that exist.
    for (uint8_t row = 0; row < 64; ++row) {
        cells.push_back({.row = row,
                         .channel = static_cast<uint8_t>(row % 4),
                         .note = 0x40,
                         .instrument = static_cast<uint8_t>(1 + row + (row % 2) * 35)});
    }
    song.patterns = {cells};
    return song;
}

// Takes the bytes by value because it shortens them before writing.
void Write(const std::filesystem::path& path, std::vector<uint8_t> bytes) {
    // The fuzz target fills the rest of the module block with zeros.
    const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t b) { return b != 0; });
    // The base of a reverse iterator is the element after the one it points at, so the last
    // non-zero byte stays: 5, 0, 7, 0, 0 becomes 5, 0, 7. An image of zeros alone becomes an empty
    // file.
    bytes.erase(last.base(), bytes.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_Module FOLDER\n");
        return 2;
    }
    // The folder must already exist, since neither the stream nor the copy creates it.
    const std::filesystem::path folder = argv[1];
    const struct {
        const char* name;
        TestSong song;
    } songs[] = {{"every-effect", EveryEffect()},
                 {"flow", Flow()},
                 {"all-channels", AllChannels()},
                 {"many-instruments", ManyInstruments()}};
    for (const auto& s : songs)
        Write(folder / (std::string(s.name) + ".s3m"), test::BuildModule(s.song).image);
    // The show's module is copied whole, without trimming. Overwriting lets the seeder run again
    // on the same folder, where copy_file would otherwise throw.
    std::filesystem::copy_file(ORV_MUSIC_MODULE, folder / "orv-music.s3m",
                               std::filesystem::copy_options::overwrite_existing);
    return 0;
}
