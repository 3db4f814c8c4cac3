// Screenshots: the retrace image as a 320x400 PNG, at chosen moments of show time or on demand.
#pragma once

#include "host/stills/TimedRetraces.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// "orv-00012.500.png" for 12.5 s of show time (in microseconds): names sort in time order.
std::string ScreenshotName(uint64_t microseconds);
// Writes the image under `directory`; reports a failure on standard error and counts it.
bool SaveScreenshot(const std::string& directory, uint64_t microseconds, const uint8_t* rgb);
// How many screenshots of this run could not be written.
uint32_t FailedScreenshots();
// Makes `directory` ready to take screenshots, creating it when it is missing; why it cannot be,
// in one line naming it, or empty.
std::string PrepareScreenshotDir(const std::string& directory);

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
