// The whole show, run deterministically and headless in this process from the show's
// program-start state: the scene variables after every tick, hashes of the monitor's picture at
// regular retraces and of the sound the UltraSound played.
#pragma once

#include "startup/Timeline.h"

#include <cstdint>
#include <vector>

namespace orv::test {

// The scene variables that the script's landmarks name, widened so that tests can treat them
// alike.
struct ScriptSnapshot {
    int64_t tick; // TickCount when taken
    int64_t fade, blend;
    int64_t offsetX1, offsetX2, depth1, depth2;
    int64_t tunnelCount, tunnelStart;
    int64_t threshold, shadePhase, bumpBias;
    int64_t lightShiftU, lightShiftV;
    Routine frame, present;
    bool operator==(const ScriptSnapshot&) const = default;
};

struct ShowRecord {
    int status = -1;
    // Entry t: the variables as the first frame after tick t found them; entry 0 before tick 1.
    std::vector<ScriptSnapshot> ticks;
    std::vector<uint64_t> retraceHashes;
    uint64_t soundFrames = 0;
    uint64_t soundHash = 0;
    int32_t soundPeak = 0; // the largest magnitude of a sample
};

inline constexpr uint32_t RetracesPerHash = 7;

uint64_t HashBytes(const void* bytes, uint64_t count);

// Puts the show back to its program-start state and runs it to its sign-off on a new virtual PC
// with the UltraSound.
ShowRecord RecordWholeShow();

} // namespace orv::test
