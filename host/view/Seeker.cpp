#include "host/view/Seeker.h"

#include "startup/Show.h"
#include "startup/Timeline.h"

#include <algorithm>

namespace orv {

Seeker::Seeker(Machine& machine, uint32_t keepEvery) : machine_(machine), keepEvery_(keepEvery) {
    retraces_ = machine_.vga.OnRetrace([this] { Retrace(); });
    KeepIfNew();
}

void Seeker::KeepIfNew() {
    const uint32_t now = ShowTime();
    if (ShowEnded()) return;
    if (!kept_.empty()) {
        const uint32_t last = kept_.back().tick;
        if (now <= last) return;
        const bool due = keepEvery_ != 0 && now >= last + keepEvery_;
        if (!due && SegmentOfTick(now) == SegmentOfTick(last)) return;
    }
    Moment moment{now, SaveShowState(), machine_.Save(), {}, false};
    if (!kept_.empty()) Share(moment);
    kept_.push_back(std::move(moment));
}

void Seeker::Share(Moment& moment) const {
    const MachineSnapshot& first = kept_.front().machine;
    MachineSnapshot& machine = moment.machine;
    std::vector<std::vector<uint8_t>>& blocks = machine.memory.extended;
    moment.sharedBlocks.assign(blocks.size(), false);
    for (size_t i = 0; i < blocks.size() && i < first.memory.extended.size(); ++i) {
        if (blocks[i] != first.memory.extended[i]) continue;
        blocks[i] = {};
        moment.sharedBlocks[i] = true;
    }
    if (machine.gf1.memory_ == first.gf1.memory_) {
        machine.gf1.memory_ = {};
        moment.sharedCardMemory = true;
    }
}

// The shared parts are lent from the first moment for the restore, and given back.
void Seeker::RestoreMoment(Moment& moment) {
    MachineSnapshot& first = kept_.front().machine;
    MachineSnapshot& machine = moment.machine;
    const auto lend = [&] {
        for (size_t i = 0; i < moment.sharedBlocks.size(); ++i)
            if (moment.sharedBlocks[i])
                std::swap(machine.memory.extended[i], first.memory.extended[i]);
        if (moment.sharedCardMemory) std::swap(machine.gf1.memory_, first.gf1.memory_);
    };
    lend();
    RestoreShowState(moment.show);
    machine_.Restore(machine);
    lend();
}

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
    target_ = UINT32_MAX;
    Moment& from = frontier_ && frontier_->tick > kept_.back().tick ? *frontier_ : kept_.back();
    RestoreMoment(from);
    for (uint32_t i = 0; i < frames && !ShowEnded(); ++i) RunFrame();
    seenToTheEnd_ = ShowEnded();
    if (!seenToTheEnd_) frontier_ = Moment{ShowTime(), SaveShowState(), machine_.Save(), {}, false};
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
    Moment* from = after != kept_.begin() ? &*std::prev(after) : nullptr;
    if (frontier_ && frontier_->tick < tick && (!from || frontier_->tick > from->tick))
        from = &*frontier_;
    if (from && !(ahead && from->tick <= ShowTime())) RestoreMoment(*from);
    AudioSink* audio = machine_.audio;
    machine_.audio = nullptr;
    target_ = tick;
    replay_ = Replay::Unseen;
    // About a fifth of a second of the show's own time on this machine.
    constexpr uint32_t FramesBetweenReports = 560;
    for (uint32_t frames = 1; replay_ == Replay::Unseen && !ShowEnded(); ++frames) {
        RunFrame();
        if (progress_ && frames % FramesBetweenReports == 0) progress_(ShowTime());
    }
    replay_ = Replay::None;
    machine_.audio = audio;
}

} // namespace orv
