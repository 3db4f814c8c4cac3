// Retrace images at chosen moments of show time, for any host that wants them (screenshot files,
// a web page's test mode): for each moment, the first retrace at or after it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

class Machine;

// Show time as the show counts it: ticks of its clock.
double ShowSeconds();

class TimedRetraces {
  public:
    // Receives the moment asked for and the 320x400 RGB retrace image taken for it.
    using Take = std::function<void(double seconds, const uint8_t* rgb)>;

    TimedRetraces(Machine& machine, std::vector<double> seconds, Take take);
    // The times that the run ended before.
    std::vector<double> Missed() const;

  private:
    void Retrace();

    Machine& machine_;
    std::vector<double> seconds_; // in time order
    std::vector<uint32_t> ticks_; // the first tick count at or after each time
    size_t next_ = 0;
    Take take_;
};

} // namespace orv
