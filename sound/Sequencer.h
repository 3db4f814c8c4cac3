// The pattern sequencer: ticks and rows, the packed-row parser, notes to periods and periods to
// output pitch. The output device calls PlayTick at the module's tick rate.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

extern uint32_t Speed;          // ticks per row
extern uint32_t TickRate;       // ticks per second
extern uint32_t TicksLeft;      // ticks until the current row ends
extern uint32_t SamplesPerTick; // mixer frames per tick
extern uint32_t SamplesToTick;  // frames the mixer may still produce before the next tick
extern bool FirstTick;          // the next tick is the first of its row
extern bool BreakPending;       // effects B and C: change pattern at the end of the row

struct PatternLoopState {
    uint32_t position = 0; // read position of the loop's first row
    uint8_t row = 0;       // that row's number
    uint8_t passes = 0;
    bool startSet = false;
    bool jumpPending = false;
    bool counting = false;
};
extern PatternLoopState PatternLoop;

// Periods of octave 0, semitones C to B.
inline constexpr std::array<uint16_t, 12> PeriodTable = {1712, 1616, 1524, 1440, 1356, 1280,
                                                         1208, 1140, 1076, 1016, 960,  907};
// The period whose rate is the Amiga clock's, and the UltraSound's frequency-control numerator.
inline constexpr uint32_t PeriodClock = 14317456;
inline constexpr uint32_t GusFrequencyClock = 371882;

constexpr uint32_t TempoToTickRate(uint8_t tempo) {
    return tempo * 50u / 125u;
}

// One tick: per-tick effects, then the next row when this one is used up.
void PlayTick();
// Parses the row at the read position and moves the song on.
void PlayRow();
// Mixer frames per tick from MixRate and TickRate, and a full row of ticks ahead.
void PacingReset();

// The period of note byte `note` (octave high nibble, semitone 0-11) for instrument k.
uint32_t NoteToPeriod(uint8_t note, uint8_t k);
// The mixer step of `channel` for `period`.
void PeriodToStep(uint8_t channel, uint32_t period);
// The UltraSound frequency-control value of a nonzero period.
constexpr uint16_t GusFrequency(uint32_t period) {
    return static_cast<uint16_t>(GusFrequencyClock / period);
}
// Sends a pitch change to the output device; the channel's stored period is not changed.
void UpdatePitch(uint8_t channel, uint32_t period);

} // namespace orv
