#include "host/Seeker.h"

#include "startup/Show.h"
#include "startup/Timeline.h"

#include <algorithm>

namespace orv {

Seeker::Seeker(Machine& machine) : machine_(machine) {
    KeepIfNew();
}

void Seeker::KeepIfNew() {
    const uint32_t segment = SegmentOfTick(ShowTime());
    if (segment <= lastKeptSegment_ || ShowEnded()) return;
    lastKeptSegment_ = segment;
    kept_.push_back({ShowTime(), SaveShowState(), machine_.Save()});
}

void Seeker::RunFrame() {
    KeepIfNew();
    RunShowFrame();
}

void Seeker::RunUnheardTo(uint32_t tick) {
    AudioSink* audio = machine_.audio;
    machine_.audio = nullptr;
    while (ShowTime() < tick && !ShowEnded()) RunFrame();
    machine_.audio = audio;
}

void Seeker::SeekToTick(uint32_t tick) {
    // The latest kept moment at or before the target; ahead of the show's own place, the show
    // itself is nearer when nothing kept lies between.
    auto after = std::upper_bound(kept_.begin(), kept_.end(), tick,
                                  [](uint32_t t, const Moment& m) { return t < m.tick; });
    const bool ahead = tick >= ShowTime() && !ShowEnded();
    if (after != kept_.begin() && !(ahead && std::prev(after)->tick <= ShowTime())) {
        const Moment& from = *std::prev(after);
        RestoreShowState(from.show);
        machine_.Restore(from.machine);
    }
    RunUnheardTo(tick);
}

} // namespace orv
