// One line on the terminal that shows how far a run without a window has come: the segment, the
// show time and the speed as a multiple of real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace orv {

class ProgressBar {
  public:
    // The run ends at `endMicroseconds` of show time or at the show's end, whichever comes first.
    // While the bar lives, the show's own terminal output starts on a line of its own.
    ProgressBar(std::FILE* out, std::optional<uint64_t> endMicroseconds);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // Redraws at most a few times a second.
    void Update(uint32_t tickCount);
    // Leaves the line as it stands and moves to the next one; the next Update draws a new line.
    void Done();

  private:
    void Draw(std::chrono::steady_clock::time_point now);

    std::FILE* out_;
    uint64_t end_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    uint32_t firstTick_ = UINT32_MAX;
    uint32_t lastTick_ = 0;
    bool drawn_ = false;
};

} // namespace orv
