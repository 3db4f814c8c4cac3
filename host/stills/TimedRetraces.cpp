/*
 * Serves a sorted list of moments in one pass over the retraces, next_ marking the first one not
 * yet served.
 */
#include "host/stills/TimedRetraces.h"

#include "machine/Machine.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"

#include <algorithm>

namespace orv {

TimedRetraces::TimedRetraces(Machine& machine, std::vector<uint64_t> times, Take take)
    : machine_(machine), times_(std::move(times)), take_(std::move(take)) {
    std::sort(times_.begin(), times_.end());
    for (uint64_t time : times_) ticks_.push_back(TickAtMicroseconds(time));
    if (!times_.empty()) retraces_ = machine_.vga.OnRetrace([this] { Retrace(); });
}

void TimedRetraces::Retrace() {
    // One retrace can serve several moments: with ticks 5, 5 and 7 waiting, a show time of 7 gives
    // three calls with the same image.
    while (next_ < times_.size() && ShowTime() >= ticks_[next_]) {
        take_(times_[next_], machine_.vga.RetraceImage());
        ++next_;
    }
}

std::vector<uint64_t> TimedRetraces::Missed() const {
    return {times_.begin() + static_cast<std::ptrdiff_t>(next_), times_.end()};
}

} // namespace orv
