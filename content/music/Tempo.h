// The tempo plan: how many ticks each row lasts and at which tick rate, so that the song keeps
// in step with the show's script on every card. The cards count time differently: the
// UltraSound's timer gives a tick of 2 x (256 - count) x 80 us, where the count register takes
// the low 8 bits of 255 - 12500 div (2 x rate); the Sound Blaster's mixer gives 22222 div rate
// frames of 45 us. No rate of 25 or more ticks per second makes the two agree (the Sound Blaster
// runs 0.1 to 1.6 % fast), but below 25 the count wraps and the UltraSound's tick becomes the
// shorter one. So every row lasts the same six ticks, at the rate where the two lie closest for
// rows near the script's grid; a few rows a pattern, always the same sixteenth of the beat, run
// a little quicker or slower to meet each segment's start; and a few stretched rows, at a rate
// where the UltraSound's row stays nearly the same length and the Sound Blaster's more than
// triples, give the Sound Blaster back what it gained.
#pragma once

#include "content/music/Score.h"

#include <cstdint>
#include <vector>

namespace orv::music {

inline constexpr uint8_t Speed = 6;         // ticks of every row
inline constexpr uint8_t BaseTempo = 148;   // 59 ticks per second: rows of 101.8 ms
inline constexpr uint8_t QuickTempo = 155;  // 62: a nudged row 4.7 % shorter
inline constexpr uint8_t SlowTempo = 145;   // 58: a nudged row 1.9 % longer
inline constexpr uint8_t StretchTempo = 43; // 17 ticks per second
inline constexpr uint8_t StretchSpeed = Speed;

// Microseconds of one tick at `tickRate` on each card (the UltraSound's first tick after a start
// comes after half of one).
double UltraSoundTickUs(uint32_t tickRate);
double SoundBlasterTickUs(uint32_t tickRate);
constexpr uint32_t TickRateOf(uint8_t tempo) {
    return tempo * 50u / 125u;
}

// Where a pattern must start: the first timeline entry of the show's segments 1..n (index 0
// unused), and the entry where the script ends.
struct ScriptTimes {
    std::vector<uint32_t> segmentStart;
    uint32_t end = 0;
};

// Fills every row's speed and tempo: each pattern marked with a segment starts there, within
// the smallest error that the worse of the two cards allows, with as few nudged rows as that
// error needs; around a one-pattern section with a stretched row, the starts lean early before
// it and late after it, within three clock ticks, so that its neighbours share its correction.
// Throws when the rows between two marks cannot reach the later one.
void PlanTempo(Song& song, const ScriptTimes& script);

// Writes the plan into the cells: a speed (A) wherever a row's speed differs from the row
// before it and on every pattern's first row, a tempo (T) wherever the rate changes from the row
// played before, each in an effect column that the row leaves free.
void AddTempoEffects(Song& song);

// Pattern starts on one card, in microseconds from the music's start, in playing order (the
// first pattern twice, as the show plays it).
enum class Card { UltraSound, SoundBlaster };
std::vector<double> PatternStartsUs(const Song& song, Card card);

} // namespace orv::music
