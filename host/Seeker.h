// Seeking in a running show, exact to the frame: the show and the virtual PC are saved together
// at every segment start the first time the show passes it, and a seek to a tick restores the
// nearest saved moment at or before it and replays the show from there, unheard, to the first
// frame boundary at or past that tick. Every replay is deterministic, so the frame reached is the
// frame a deterministic run from the start reaches there; snapshots taken from a realtime run
// would not be, so the machine runs deterministically while a Seeker drives it.
#pragma once

#include "machine/Machine.h"
#include "startup/ShowState.h"

#include <cstdint>
#include <vector>

namespace orv {

class Seeker {
  public:
    // The show has started up on `machine` (StartShow).
    explicit Seeker(Machine& machine);

    // One iteration of the show; a segment start reached for the first time is kept first.
    void RunFrame();
    // Stops at the first frame boundary whose show time is at or past `tick`, or where the show
    // ends. Forward past anything seen, it runs on (keeping segment starts as it passes them).
    void SeekToTick(uint32_t tick);

    size_t Kept() const { return kept_.size(); }

  private:
    struct Moment {
        uint32_t tick;
        ShowSnapshot show;
        MachineSnapshot machine;
    };
    void KeepIfNew();
    // Runs frames without sound until the show time reaches `tick` or the show ends.
    void RunUnheardTo(uint32_t tick);

    Machine& machine_;
    std::vector<Moment> kept_; // in tick order
    uint32_t lastKeptSegment_ = 0;
};

} // namespace orv
