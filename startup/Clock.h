// The show's clock: PIT channel 0 reprogrammed to about 29.85 interrupts a second, one script
// tick each.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint16_t ClockDivisor = 39973;

// Ticks since StartClock; incremented at the start of every tick.
extern uint32_t TickCount;
// The real-mode IRQ 0 vector that StartClock replaced.
extern uint32_t SavedClockVector;

void StartClock();
void StopClock();
// The IRQ 0 handler.
void ClockTick();

} // namespace orv
