/*
 * Draws a progress line that overwrites itself. Update takes the show's tick count and redraws at
 * most every 250 ms; Done ends the line so that other text can follow, and lets the next Update
 * draw at once.
 */
#include "platform/host/ProgressBar.h"

#include "startup/Clock.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <string>

namespace orv {

ProgressBar::ProgressBar(std::FILE* out, double endSeconds)
    : out_(out), endSeconds_(endSeconds), start_(std::chrono::steady_clock::now()),
      lastDrawn_(start_) {}

void ProgressBar::Update(uint32_t tickCount) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    // UINT32_MAX marks that no tick was seen yet; speed counts from the first one.
    if (firstTick_ == UINT32_MAX) firstTick_ = tickCount;
    if (drawn_ && now - lastDrawn_ < milliseconds(250)) return;
    lastDrawn_ = now;
    drawn_ = true;

    constexpr int Width = 30;
    double showSeconds = std::min(tickCount / TicksPerSecond, endSeconds_);
    double totalSeconds = endSeconds_;
    // At 60 s of 240 s this is 30 * 60 / 240 = 7.5, cut to 7 marks and 23 dots.
    int filled = std::clamp(static_cast<int>(Width * showSeconds / totalSeconds), 0, Width);
    double wall = duration<double>(now - start_).count();
    double speed = wall > 0 ? (tickCount - firstTick_) / TicksPerSecond / wall : 0;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(Width, '.');
    std::fprintf(out_, "\r[%s] segment %2u/24  %6.1f s of %.1f s  %4.1fx real time ", bar.c_str(),
                 SegmentOfTick(tickCount), showSeconds, totalSeconds, speed);
    std::fflush(out_);
}

void ProgressBar::Done() {
    if (drawn_) std::fputc('\n', out_);
    drawn_ = false;
}

} // namespace orv
