// Fades: the show darkens the true-colour ramps and backdrop palettes by one level, FadeLevel,
// subtracted from every component as the palette is loaded; the pixels never change.
#pragma once

#include <cstdint>

namespace orv {

// 0 shows palettes as stored, 63 turns them black.
extern uint8_t FadeLevel;

// DAC entries from `first` on take `count` components less FadeLevel, floored at 0.
void UploadFaded(uint8_t first, const uint8_t* components, uint32_t count);
// DAC entries 0-191 = RampPalette less FadeLevel.
void UploadRampPalette();

// One tick of a fade at `rate` 256ths of a level per tick, carried in `accumulator`: FadeLevel
// moves one level towards 0 (in) or 63 (out) whenever the accumulator carries, and stops there.
void StepFadeIn(uint8_t& accumulator, uint8_t rate);
void StepFadeOut(uint8_t& accumulator, uint8_t rate);

} // namespace orv
