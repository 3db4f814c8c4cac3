// Seeking in a running show, exact to the picture: the show and the virtual PC are saved together
// at every segment start and every couple of seconds the first time the show passes them, and a
// seek to a tick restores the nearest saved moment before it and replays the show from there,
// unheard and unseen, to the first retrace at or past that tick: the picture a screenshot at that
// tick takes. Every replay is deterministic, so the picture reached is the one a deterministic run
// from the start shows there; snapshots taken from a realtime run would not be, so the machine
// runs deterministically while a Seeker drives it.
#pragma once

#include "machine/Machine.h"
#include "startup/ShowState.h"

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
    explicit Seeker(Machine& machine, uint32_t keepEvery = KeepEveryTicks);

    // One iteration of the show; a moment not kept yet is kept first.
    void RunFrame();
    // Stops at the end of the frame in which the first retrace at or past `tick` falls, or where
    // the show ends. Forward past anything seen, it runs on (keeping moments as it passes them).
    void SeekToTick(uint32_t tick);
    // Runs up to `frames` frames on from the latest moment kept, unseen and unheard, keeping
    // moments on the way, and puts the show back exactly where it stood: a viewer who paused
    // can then jump far ahead at once. False once there is nothing further to run.
    bool LookAhead(uint32_t frames);
    // Runs for every retrace that is seen: not for the replayed ones before a seek's target, nor
    // for any after the target's first within the same seek.
    void OnSeenRetrace(std::function<void()> observer) { seen_.push_back(std::move(observer)); }

    // Runs now and then during a long seek with the show time the replay has reached, so that a
    // host can show how far it is and stay responsive.
    void OnReplayProgress(std::function<void(uint32_t tick)> observer) {
        progress_ = std::move(observer);
    }

    size_t Kept() const { return kept_.size(); }

  private:
    struct Moment {
        uint32_t tick;
        ShowSnapshot show;
        MachineSnapshot machine;
        // Parts left empty because they equal the first moment's: extended memory blocks by
        // index, and the UltraSound's memory.
        std::vector<bool> sharedBlocks;
        bool sharedCardMemory = false;
    };
    enum class Replay : uint8_t { None, Unseen, Landed };
    void KeepIfNew();
    void Retrace();
    // The large parts that seldom change (the music in memory and on the card) are held once.
    void Share(Moment& moment) const;
    void RestoreMoment(Moment& moment);

    Machine& machine_;
    std::vector<Moment> kept_; // in tick order
    std::vector<std::function<void()>> seen_;
    std::function<void(uint32_t)> progress_;
    Replay replay_ = Replay::None;
    uint32_t target_ = 0;
    uint32_t keepEvery_;
    bool seenToTheEnd_ = false;
    std::optional<Moment> frontier_; // where looking ahead stopped, past every kept moment
    Subscription retraces_;
};

} // namespace orv
