// Screenshots: the retrace image as a 320x400 PNG, at chosen moments of show time or on demand.
#pragma once

#include "host/TimedRetraces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// "orv-00012.500.png" for 12.5 s of show time (in microseconds): names sort in time order.
std::string ScreenshotName(uint64_t microseconds);
// Writes the image under `directory`; reports a failure on standard error.
void SaveScreenshot(const std::string& directory, uint64_t microseconds, const uint8_t* rgb);

// Takes, for each given show time, the first retrace image at or after it.
class TimedScreenshots {
  public:
    TimedScreenshots(Machine& machine, std::vector<uint64_t> times, std::string directory);
    // The times that the run ended before.
    std::vector<uint64_t> Missed() const { return retraces_.Missed(); }

  private:
    TimedRetraces retraces_;
};

} // namespace orv
