/*
 * Hands over retrace images at requested show times. The constructor sorts the times and turns
 * them into ticks; each retrace then serves those that are due.
 */
#include "platform/host/TimedRetraces.h"

#include "platform/machine/Machine.h"
#include "startup/Clock.h"

#include <algorithm>
#include <cmath>

namespace orv {

double ShowSeconds() {
    return TickCount / TicksPerSecond;
}

TimedRetraces::TimedRetraces(Machine& machine, std::vector<double> seconds, Take take)
    : machine_(machine), seconds_(std::move(seconds)), take_(std::move(take)) {
    std::sort(seconds_.begin(), seconds_.end());
    // Rounds up so that no image is taken before its time.
    for (double s : seconds_)
        ticks_.push_back(static_cast<uint32_t>(std::ceil(s * TicksPerSecond)));
    if (!seconds_.empty()) machine_.vga.OnRetrace([this] { Retrace(); });
}

void TimedRetraces::Retrace() {
    // A loop, since several times may fall due at one retrace.
    while (next_ < seconds_.size() && TickCount >= ticks_[next_]) {
        take_(seconds_[next_], machine_.vga.RetraceImage());
        ++next_;
    }
}

std::vector<double> TimedRetraces::Missed() const {
    return {seconds_.begin() + static_cast<std::ptrdiff_t>(next_), seconds_.end()};
}

} // namespace orv
