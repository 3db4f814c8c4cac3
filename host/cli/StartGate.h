// The moment from which a run is watched and heard (--start): before it the show runs unseen
// and unheard; from it on, exactly as a full run shows it. The gate opens at a vertical retrace,
// so that the first picture and the first sound recorded fall on the same instant.
#pragma once

#include "machine/AudioSink.h"
#include "machine/Observers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class Machine;

class StartGate : public AudioSink {
  public:
    // Opens at once when `startTick` is 0, otherwise at the first retrace at or after it.
    StartGate(Machine& machine, uint32_t startTick, AudioSink* downstream);

    bool IsOpen() const { return open_; }
    void SetDownstream(AudioSink* downstream) { downstream_ = downstream; }
    // Runs `listener` when the gate opens (at once if it is open already).
    void OnOpen(std::function<void()> listener);

    void Write(const int16_t* interleaved, uint32_t frames, uint32_t rate) override;

  private:
    void Open();

    Machine& machine_;
    uint32_t startTick_;
    AudioSink* downstream_;
    bool open_ = false;
    std::vector<std::function<void()>> listeners_;
    Subscription retraces_;
};

} // namespace orv
