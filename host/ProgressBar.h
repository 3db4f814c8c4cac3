// One line on the terminal that shows how far a run without a window has come: the segment, the
// show time and the speed as a multiple of real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace orv {

class ProgressBar {
  public:
    explicit ProgressBar(std::FILE* out);
    // Redraws at most a few times a second.
    void Update(uint32_t tickCount);
    // Leaves the line as it stands and moves to the next one.
    void Done();

  private:
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    uint32_t firstTick_ = UINT32_MAX;
    bool drawn_ = false;
};

} // namespace orv
