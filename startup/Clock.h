// The show's clock: PIT channel 0 reprogrammed to about 29.85 interrupts a second, one script
// tick each.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint16_t ClockDivisor = 39973;
// Ticks per second, as the exact fraction the PIT gives.
inline constexpr double TicksPerSecond = 1193182.0 / ClockDivisor;

// Ticks since StartClock; incremented at the start of every tick.
extern uint32_t TickCount;
// Incremented at the end of every tick; the overlay colours' phase.
extern uint8_t FramePhase;
// The real-mode IRQ 0 vector that StartClock replaced.
extern uint32_t SavedClockVector;

void StartClock();
void StopClock();
// The IRQ 0 handler.
void ClockTick();

} // namespace orv
