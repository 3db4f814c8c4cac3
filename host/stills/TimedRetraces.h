// Retrace images at chosen moments of show time, for any host that wants them (screenshot files,
// the web page's test mode): for each moment, the first retrace at or after it.
#pragma once

#include "machine/Observers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class Machine;

class TimedRetraces {
  public:
    // Receives the moment asked for (microseconds of show time) and the 320x400 RGB retrace
    // image taken for it.
    using Take = std::function<void(uint64_t microseconds, const uint8_t* rgb)>;

    TimedRetraces(Machine& machine, std::vector<uint64_t> times, Take take);
    // The times that the run ended before.
    std::vector<uint64_t> Missed() const;

  private:
    void Retrace();

    Machine& machine_;
    std::vector<uint64_t> times_; // in time order
    std::vector<uint64_t> ticks_; // the first tick at or after each time
    size_t next_ = 0;
    Take take_;
    Subscription retraces_;
};

} // namespace orv
