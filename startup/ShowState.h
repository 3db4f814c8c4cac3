// The whole state of the show: every global of every show folder that can change after program
// start, listed once. The reset and the snapshots copy exactly these regions, so a global left
// out of the list is one that neither brings back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orv {

struct StateRegion {
    const char* name;
    void* address;
    size_t size;
};

std::span<const StateRegion> ShowStateRegions();
// The sum of the regions' sizes: the length of a snapshot.
size_t ShowStateSize();

// Every region back to its bytes at program start: the show can start up again, on a new
// virtual PC or on one put back to its own start.
void ResetShow();

// The show's state at one moment. Pointers in it (the module image, the resources, the work
// buffers, the mixing buffers) point into the virtual PC's memory: a snapshot is restored
// together with a snapshot of that same virtual PC, taken at the same moment.
struct ShowSnapshot {
    std::vector<uint8_t> bytes;
};

ShowSnapshot SaveShowState();
void RestoreShowState(const ShowSnapshot& snapshot);

} // namespace orv
