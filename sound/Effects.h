// S3M effects A-Z (numbers 1-26): what each does while its row is parsed and on the row's ticks.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

// Effect numbers 0-26; tick-0 actions exist for 0-20.
inline constexpr uint8_t EffectCount = 27;
inline constexpr uint8_t TickZeroEffectCount = 21;

constexpr uint8_t EffectNumber(char letter) {
    return static_cast<uint8_t>(letter - 'A' + 1);
}

// Tick-0 action of the effect just parsed for channel c (number below TickZeroEffectCount);
// `raw` is the parameter byte as read, possibly 0.
void StartEffect(uint8_t c, uint8_t raw);
// Per-tick action of channel c's effect.
void TickEffect(uint8_t c);
// Ends the vibrato of every channel whose row did not continue it.
void EndVibrato();

} // namespace orv
