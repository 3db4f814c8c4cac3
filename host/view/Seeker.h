// Seeking in a running show, exact to the picture: the show and the virtual PC are saved together
// at every segment start and every couple of seconds the first time the show passes them, and a
// seek to a tick restores the nearest saved moment at or before it and replays the show from there,
// unheard and unseen, to the first retrace at or past that tick: the picture a screenshot at that
// tick takes. Every replay is deterministic, so the picture reached is the one a deterministic run
// from the start shows there; snapshots taken from a realtime run would not be, so the machine
// runs deterministically while a Seeker drives it.
#pragma once

#include "host/view/Moments.h"
#include "machine/Machine.h"
#include "startup/ShowState.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orv {

class Seeker {
  public:
    // Ticks between kept moments within a segment: about two seconds, so that no replay is long.
    static constexpr uint32_t KeepEveryTicks = 60;

    // The show has started up on `machine` (StartShow). `keepEvery` 0 keeps segment starts only.
    // Where the moments would take more than `maxMomentBytes`, or memory runs out, fewer are
    // kept: the stretch between two doubles each time.
    explicit Seeker(Machine& machine, uint32_t keepEvery = KeepEveryTicks,
                    size_t maxMomentBytes = SIZE_MAX);

    // One iteration of the show; a moment not kept yet is kept first.
    void RunFrame();
    // Stops at the end of the frame in which the first retrace at or past `tick` falls, or where
    // the show ends. Forward past anything seen, it runs on (keeping moments as it passes them).
    void SeekToTick(uint32_t tick) {
        BeginSeek(tick);
        while (!ContinueSeek(std::chrono::steady_clock::duration::max())) {
        }
    }
    // The same seek in slices: BeginSeek restores the moment it replays from, and each
    // ContinueSeek runs the replay on for about `slice` of wall time at most, true once landed.
    // A host shows how far it has come (ShowTime()) and takes its keys between slices.
    void BeginSeek(uint32_t tick);
    bool ContinueSeek(std::chrono::steady_clock::duration slice);
    bool Seeking() const { return replay_ == Replay::Unseen; }
    // Gives up the seek under way where the replay stands (the show is about to end).
    void CancelSeek();
    // Runs up to `frames` frames on from the latest moment kept, unseen and unheard, keeping
    // moments on the way, and puts the show back exactly where it stood: a viewer who paused
    // can then jump far ahead at once. False once there is nothing further to run.
    bool LookAhead(uint32_t frames);
    // Runs for every retrace that is seen: not for the replayed ones before a seek's target, nor
    // for any after the target's first within the same seek.
    void OnSeenRetrace(std::function<void()> observer) { seen_.push_back(std::move(observer)); }

    size_t Kept() const { return moments_.Count(); }
    size_t MomentBytes() const { return moments_.Bytes(); }

  private:
    enum class Replay : uint8_t { None, Unseen, Landed };
    void KeepIfNew();
    void Retrace();
    void EndReplay();

    Machine& machine_;
    Moments moments_; // in tick order
    // The retraces before a point of the show: whether any came, and the tick of the last.
    struct RetraceHistory {
        bool any = false;
        uint32_t lastTick = 0;
    };
    // Per moment, the retraces before it: where none came at or past its tick, a seek to that
    // very tick may start from it.
    std::vector<RetraceHistory> before_;
    RetraceHistory retraces_{};
    std::vector<std::function<void()>> seen_;
    Replay replay_ = Replay::None;
    uint32_t target_ = 0;
    uint32_t keepEvery_;
    bool segmentStarts_; // a moment at every segment's start, besides
    size_t maxMomentBytes_;
    AudioSink* audio_ = nullptr; // where the sound goes once a replay has landed
    bool seenToTheEnd_ = false;
    // Where looking ahead stopped, past every kept moment.
    struct Frontier {
        uint32_t tick;
        ShowSnapshot show;
        MachineSnapshot machine;
        RetraceHistory before;
    };
    std::optional<Frontier> frontier_;
    Subscription retraceWatch_;
};

} // namespace orv
