// Development tool: prints the show's segments as the scene list has them, one a line:
//
//   segment first-tick end-tick
//
// where a segment runs from its first tick up to, not including, its end tick. The clock counts
// before it looks up its entry, so entry 0 is never dispatched and the show's first tick is 1.
// The scene contact sheet samples its frames from these, so that it follows the show wherever
// the script moves.
#include "startup/Timeline.h"

#include <cstdio>

int main() {
    for (uint32_t segment = 1; segment <= orv::SegmentCount; ++segment) {
        const uint32_t end =
            segment < orv::SegmentCount ? orv::SegmentFirstEntry[segment + 1] : orv::ShowEndTick;
        const uint32_t first =
            orv::SegmentFirstEntry[segment] == 0 ? 1 : orv::SegmentFirstEntry[segment];
        std::printf("%u %u %u\n", segment, first, end);
    }
    return 0;
}
