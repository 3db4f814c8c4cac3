// The whole show, run deterministically and headless in a child process so that every run starts
// from the program's own initial state: the scene variables after every tick, and hashes of the
// monitor's picture at regular retraces.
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
    Routine frame, present;
    bool operator==(const ScriptSnapshot&) const = default;
};

struct ShowRecord {
    int status = -1;
    // Entry t: the variables as the first frame after tick t found them; entry 0 before tick 1.
    std::vector<ScriptSnapshot> ticks;
    std::vector<uint64_t> retraceHashes;
};

inline constexpr uint32_t RetracesPerHash = 7;

// Runs the show to its sign-off in `runs` child processes at once and returns what each recorded;
// a run that failed has status -1.
std::vector<ShowRecord> RecordWholeShows(uint32_t runs);

} // namespace orv::test
