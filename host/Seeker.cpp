/*
 * Moves a running show to any tick by restoring a saved moment and replaying from it. Normal
 * frames add moments to `kept_`; LookAhead adds more ahead of the viewer and then puts the show
 * back. During both kinds of replay the sound sink is detached and `replay_` decides which
 * retraces reach the observers.
 */
#include "host/Seeker.h"

#include "startup/Show.h"
#include "startup/Timeline.h"

#include <algorithm>

namespace orv {

Seeker::Seeker(Machine& machine, uint32_t keepEvery) : machine_(machine), keepEvery_(keepEvery) {
    machine_.vga.OnRetrace([this] { Retrace(); });
    // Keeps the start, so that a seek backwards has something to restore.
    KeepIfNew();
}

// Keeps a moment when a new segment has begun or `keepEvery_` ticks have passed since the last
// one; 0 turns the interval off. Ticks no later than the last kept one are refused, which keeps
// `kept_` sorted for the search in SeekToTick.
void Seeker::KeepIfNew() {
    const uint32_t now = ShowTime();
    if (ShowEnded()) return;
    if (!kept_.empty()) {
        const uint32_t last = kept_.back().tick;
        if (now <= last) return;
        const bool due = keepEvery_ != 0 && now >= last + keepEvery_;
        if (!due && SegmentOfTick(now) == SegmentOfTick(last)) return;
    }
    kept_.push_back({now, SaveShowState(), machine_.Save()});
}

// Outside a replay each retrace is passed on. In a replay only the first one at or past `target_`
// is, and the rest of that frame is withheld.
void Seeker::Retrace() {
    if (replay_ == Replay::Landed) return;
    if (replay_ == Replay::Unseen) {
        if (ShowTime() < target_) return;
        replay_ = Replay::Landed;
    }
    for (auto& observer : seen_) observer();
}

void Seeker::RunFrame() {
    KeepIfNew();
    RunShowFrame();
}

bool Seeker::LookAhead(uint32_t frames) {
    if (seenToTheEnd_ || kept_.empty()) return false;
    const ShowSnapshot show = SaveShowState();
    const MachineSnapshot machine = machine_.Save();
    AudioSink* audio = machine_.audio;
    machine_.audio = nullptr;
    replay_ = Replay::Unseen;
    // A target out of reach keeps the observers from seeing the frames run ahead.
    target_ = UINT32_MAX;
    // Continues from the furthest point reached. The reference may point into `kept_`, which can
    // grow in the loop below, so it is used only before that.
    const Moment& from =
        frontier_ && frontier_->tick > kept_.back().tick ? *frontier_ : kept_.back();
    RestoreShowState(from.show);
    machine_.Restore(from.machine);
    for (uint32_t i = 0; i < frames && !ShowEnded(); ++i) RunFrame();
    seenToTheEnd_ = ShowEnded();
    if (!seenToTheEnd_) frontier_ = Moment{ShowTime(), SaveShowState(), machine_.Save()};
    replay_ = Replay::None;
    RestoreShowState(show);
    machine_.Restore(machine);
    machine_.audio = audio;
    return !seenToTheEnd_;
}

void Seeker::SeekToTick(uint32_t tick) {
    // The latest kept moment before the target, since the target's first retrace may lie just
    // before a moment kept at that very tick; ahead of the show's own place, the show itself is
    // nearer when nothing kept lies between.
    auto after = std::lower_bound(kept_.begin(), kept_.end(), tick,
                                  [](const Moment& m, uint32_t t) { return m.tick < t; });
    if (after == kept_.begin() && after != kept_.end()) ++after; // nothing is earlier than start
    const bool ahead = tick > ShowTime() && !ShowEnded();
    const Moment* from = after != kept_.begin() ? &*std::prev(after) : nullptr;
    if (frontier_ && frontier_->tick < tick && (!from || frontier_->tick > from->tick))
        from = &*frontier_;
    // Running on from the present place is shorter when the target is ahead and the moment found
    // is not later than now.
    if (from && !(ahead && from->tick <= ShowTime())) {
        RestoreShowState(from->show);
        machine_.Restore(from->machine);
    }
    AudioSink* audio = machine_.audio;
    machine_.audio = nullptr;
    target_ = tick;
    replay_ = Replay::Unseen;
    while (replay_ == Replay::Unseen && !ShowEnded()) RunFrame();
    replay_ = Replay::None;
    machine_.audio = audio;
}

} // namespace orv
