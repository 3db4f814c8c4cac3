// Screenshots: the retrace image as a 320x400 PNG, at chosen moments of show time or on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

class Machine;

// Show time as the show counts it: ticks of its clock.
double ShowSeconds();
// "orv-00012.500.png" for 12.5 s: names sort in time order.
std::string ScreenshotName(double seconds);
// Writes the image under `directory`; reports a failure on standard error and counts it.
bool SaveScreenshot(const std::string& directory, double seconds, const uint8_t* rgb);
// How many screenshots of this run could not be written.
uint32_t FailedScreenshots();
// Makes `directory` ready to take screenshots, creating it when it is missing; why it cannot be,
// in one line naming it, or empty.
std::string PrepareScreenshotDir(const std::string& directory);

// Takes, for each given show time, the first retrace image at or after it.
class TimedScreenshots {
  public:
    TimedScreenshots(Machine& machine, std::vector<double> seconds, std::string directory);
    // The times that the run ended before.
    std::vector<double> Missed() const;

  private:
    void Retrace();

    Machine& machine_;
    std::vector<double> seconds_; // in time order
    std::vector<uint32_t> ticks_; // the first tick count at or after each time
    size_t next_ = 0;
    std::string directory_;
};

} // namespace orv
