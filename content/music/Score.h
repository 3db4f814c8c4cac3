// The song as a text score, read into patterns of cells.
//
// The score is line based; "#" after a blank starts a comment. Its statements:
//
//   channel <slot> <name> <left|right> [echo <source> <rows> <percent> [<from>=<to> ...]]
//                                          declares a module channel (slots 0.. in order); an
//                                          echo channel repeats an earlier channel of every
//                                          pattern <rows> later (0: at once) at <percent> of its
//                                          volume, playing instrument <to> where the source
//                                          plays <from>, and takes no lines of its own
//   pattern <name> <rows> [from <name>] [segment <n>|end]
//                                          starts a pattern of 1-64 rows, optionally a copy; a
//                                          pattern that starts one of the show's segments, or the
//                                          end of its script, says so (the first pattern, heard
//                                          twice, starts segment <n> and the one after it)
//   stretch <row>                          the row is one of the tempo plan's stretched rows
//   <channel> <instrument|-|same> <step>[@<row>]: <tokens>
//                                          places tokens every <step> rows from <row> (default 0);
//                                          "same" notes name no instrument and play the channel's
//   clear <channel>                        empties a channel of the current pattern
//   order <pattern> ...                    appends to the order list
//
// Tokens: "." leaves a row alone; "-" too, but ends a "~" before it; a final "*" repeats the tokens
// to the end of the pattern. Otherwise a token is [note][:volume][/effect][~]: the note is "x"
// (C-4), "^" (cut) or a tracker name such as "C-4" or "F#2", and carries the line's instrument; the
// volume is decimal 0-64 and stays in force for the line's later notes; the effect is a letter and
// two hex digits ("D1F"); a trailing "~" repeats the effect on every row up to the line's next
// token. A pattern shorter than 64 rows gets a break on its last row.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv::music {

inline constexpr int PatternRows = 64;
inline constexpr uint8_t NoNote = 255;
inline constexpr uint8_t NoteCut = 254;
inline constexpr uint8_t NoVolume = 255;

struct Cell {
    uint8_t note = NoNote;
    uint8_t instrument = 0; // 1-based, 0 none
    uint8_t volume = NoVolume;
    uint8_t effect = 0; // 1-26 for A-Z, 0 none
    uint8_t parameter = 0;
};

struct Channel {
    std::string name;
    bool right = false;
    int echoOf = -1; // source channel, -1 for a channel of its own
    int echoRows = 0;
    int echoPercent = 100;
    std::vector<std::pair<uint8_t, uint8_t>> echoInstruments; // (source's, echo's), 1-based
};

struct Pattern {
    static constexpr int ScriptEnd = -1;
    std::string name;
    int rows = PatternRows;
    std::vector<std::vector<Cell>> cells; // [row][channel], always 64 rows
    int segment = 0;                      // segment it starts, ScriptEnd, or 0
    std::vector<bool> stretched = std::vector<bool>(PatternRows);
    // The tempo plan (content/music/Tempo.h): ticks and tempo of every row.
    std::vector<uint8_t> speed, tempo;
};

struct Song {
    std::vector<Channel> channels;
    std::vector<Pattern> patterns;
    std::vector<uint8_t> order; // pattern indices
};

// Reads a score; instruments are named by `instrumentNames` (1-based in order), and echoes of
// notes without a volume start from `defaultVolumes` (64 for instruments it does not cover).
// Throws std::runtime_error naming the line on any mistake.
Song ParseScore(const std::string& text, const std::vector<std::string>& instrumentNames,
                const std::vector<uint8_t>& defaultVolumes = {});

} // namespace orv::music
