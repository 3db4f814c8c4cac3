/*
 * Each frame first offers the current state to the store of moments, then runs, and retraces
 * raised on the way are passed to observers or swallowed according to the replay state. BeginSeek
 * picks a starting state and arms that filter, ContinueSeek runs frames until a retrace lands or
 * the show ends, and EndReplay disarms it and gives the sound back. LookAhead borrows the same
 * machinery, then restores the state it found. The retrace history travels with every saved state,
 * so it must be restored together with it.
 */
#include "host/view/Seeker.h"

#include "startup/Show.h"
#include "startup/Timeline.h"

#include <algorithm>

namespace orv {

Seeker::Seeker(Machine& machine, uint32_t keepEvery, size_t maxMomentBytes)
    : machine_(machine), moments_(machine), keepEvery_(keepEvery), segmentStarts_(true),
      maxMomentBytes_(maxMomentBytes) {
    retraceWatch_ = machine_.vga.OnRetrace([this] { Retrace(); });
    KeepIfNew();
}

void Seeker::KeepIfNew() {
    const uint32_t now = ShowTime();
    if (ShowEnded()) return;
    if (moments_.Count() != 0) {
        const uint32_t last = moments_.Tick(moments_.Count() - 1);
        if (now <= last) return;
        const bool due = keepEvery_ != 0 && now >= last + keepEvery_;
        // With 60 ticks between moments and the last at 120, the next is due from 180, or sooner
        // where the segment changes.
        const bool segmentStart = segmentStarts_ && SegmentOfTick(now) != SegmentOfTick(last);
        if (!due && !segmentStart) return;
    }
    if (moments_.Bytes() <= maxMomentBytes_ && moments_.Keep(now)) {
        before_.push_back(retraces_);
        return;
    }
    // Out of room: from here on, moments half as often, and none for segment starts.
    keepEvery_ *= 2;
    // A spacing of 0 stays 0 when doubled, so from here nothing more would be kept.
    segmentStarts_ = false;
}

void Seeker::Retrace() {
    retraces_ = {true, ShowTime()};
    // The frame that lands may raise more retraces; swallowing them leaves the target's first
    // picture standing.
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

void Seeker::BeginSeek(uint32_t tick) {
    // A seek begun during another finds the sound already null, so the sink saved by the first
    // must stand.
    if (!Seeking()) audio_ = machine_.audio;
    machine_.audio = nullptr;
    // The latest moment before the target, or at it when the target's first retrace comes after
    // it; ahead of the show's own place, the show itself is nearer when nothing kept lies between.
    std::optional<size_t> from;
    for (size_t i = moments_.Count(); i-- > 0;) {
        const uint32_t at = moments_.Tick(i);
        if (at < tick || (at == tick && !(before_[i].any && before_[i].lastTick >= at)) || i == 0) {
            from = i;
            break;
        }
    }
    const bool ahead = tick > ShowTime() && !ShowEnded();
    const bool fromFrontier =
        frontier_ && frontier_->tick < tick && (!from || frontier_->tick > moments_.Tick(*from));
    const uint32_t fromTick = fromFrontier ? frontier_->tick : from ? moments_.Tick(*from) : 0;
    // At tick 100, a seek to 110 with the latest moment at 60 just runs on; one to 200 with a
    // moment at 180 jumps there first.
    if ((fromFrontier || from) && !(ahead && fromTick <= ShowTime())) {
        if (fromFrontier) {
            RestoreShowState(frontier_->show);
            machine_.Restore(frontier_->machine);
            retraces_ = frontier_->before;
        } else {
            moments_.Restore(*from);
            retraces_ = before_[*from];
        }
    }
    target_ = tick;
    replay_ = Replay::Unseen;
}

bool Seeker::ContinueSeek(std::chrono::steady_clock::duration slice) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Adding the longest duration to the start would overflow, so that case is caught by
    // subtraction.
    const bool endless = slice >= Clock::time_point::max() - start;
    const Clock::time_point until = endless ? Clock::time_point::max() : start + slice;
    while (replay_ == Replay::Unseen && !ShowEnded()) {
        RunFrame();
        // The clock is read after a frame, so even a zero slice makes headway.
        if (!endless && Clock::now() >= until) break;
    }
    if (replay_ == Replay::Unseen && !ShowEnded()) return false;
    EndReplay();
    return true;
}

void Seeker::CancelSeek() {
    if (Seeking()) EndReplay();
}

void Seeker::EndReplay() {
    replay_ = Replay::None;
    machine_.audio = audio_;
}

bool Seeker::LookAhead(uint32_t frames) {
    if (seenToTheEnd_ || moments_.Count() == 0 || Seeking()) return false;
    const Frontier here{ShowTime(), SaveShowState(), machine_.Save(), retraces_};
    AudioSink* audio = machine_.audio;
    machine_.audio = nullptr;
    replay_ = Replay::Unseen;
    // No tick below the largest value lands, so observers stay silent throughout.
    target_ = UINT32_MAX;
    const size_t last = moments_.Count() - 1;
    // Resuming from the frontier lets short calls add up even when moments lie further apart than
    // one call reaches.
    if (frontier_ && frontier_->tick > moments_.Tick(last)) {
        RestoreShowState(frontier_->show);
        machine_.Restore(frontier_->machine);
        retraces_ = frontier_->before;
    } else {
        moments_.Restore(last);
        retraces_ = before_[last];
    }
    for (uint32_t i = 0; i < frames && !ShowEnded(); ++i) RunFrame();
    // This must be read before the restore below puts the earlier state back.
    seenToTheEnd_ = ShowEnded();
    if (!seenToTheEnd_)
        frontier_ = Frontier{ShowTime(), SaveShowState(), machine_.Save(), retraces_};
    replay_ = Replay::None;
    RestoreShowState(here.show);
    machine_.Restore(here.machine);
    retraces_ = here.before;
    machine_.audio = audio;
    return !seenToTheEnd_;
}

} // namespace orv
