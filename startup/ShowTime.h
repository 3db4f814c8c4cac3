// Show time: the one conversion between seconds, the clock's ticks and timer cycles. Seconds are
// held as whole microseconds, never as floating point, so that every host and option lands on the
// same tick. The rule: "at S seconds" is the first tick at or past S; a tick is shown by the frames
// drawn after it.
#pragma once

#include "platform/Hardware.h"
#include "startup/Clock.h"

#include <cstdint>

namespace orv {

inline constexpr uint64_t MicrosecondsPerSecond = 1000000;

// Timer cycles from the clock's start to tick `tick`.
constexpr uint64_t CyclesOfTick(uint64_t tick) {
    return tick * ClockDivisor;
}

// The first tick at or past `microseconds` of show time.
constexpr uint64_t TickAtMicroseconds(uint64_t microseconds) {
    const uint64_t perTick = ClockDivisor * MicrosecondsPerSecond;
    const auto scaled = static_cast<unsigned __int128>(microseconds) * PitHz;
    return static_cast<uint64_t>((scaled + perTick - 1) / perTick);
}

// When tick `tick` falls, rounded down to a microsecond.
constexpr uint64_t MicrosecondsOfTick(uint64_t tick) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(tick) * ClockDivisor *
                                 MicrosecondsPerSecond / PitHz);
}

} // namespace orv
