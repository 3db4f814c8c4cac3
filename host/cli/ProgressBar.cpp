/*
 * Keeps one line on the terminal current by rewriting it in place after a carriage return. Update
 * takes the show's tick and hands over to Draw at intervals, while Done draws the last tick once
 * more and ends the line. They share drawn_, which is true while an unfinished line stands on the
 * terminal and decides whether a newline is owed.
 */
#include "host/cli/ProgressBar.h"

#include "host/cli/Options.h"
#include "host/cli/Terminal.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <string>

namespace orv {

ProgressBar::ProgressBar(std::FILE* out, std::optional<uint64_t> endMicroseconds)
    : out_(out),
      end_(std::min(endMicroseconds.value_or(UINT64_MAX), MicrosecondsOfTick(ClosingEndTick))),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {
    // There is one such hook and it holds this object's address, so the destructor clears it
    // before the bar goes.
    BeforeTerminalOutput([this] { Done(); });
}

ProgressBar::~ProgressBar() {
    BeforeTerminalOutput(nullptr);
    // A run that ends without Done (it failed) has its message on a line of its own.
    if (drawn_) std::fputc('\n', out_);
}

void ProgressBar::Update(uint32_t tickCount) {
    using namespace std::chrono;
    auto now = steady_clock::now();
    if (firstTick_ == UINT32_MAX) firstTick_ = tickCount;
    // Kept even when the redraw is skipped, since Done draws from it.
    lastTick_ = tickCount;
    if (drawn_ && now - lastDrawn_ < milliseconds(250)) return;
    Draw(now);
}

void ProgressBar::Draw(std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    const uint32_t tickCount = lastTick_;
    lastDrawn_ = now;
    drawn_ = true;

    constexpr size_t Width = 30;
    const uint64_t shown = std::min(MicrosecondsOfTick(tickCount), end_);
    const uint64_t total = std::max<uint64_t>(end_, 1);
    // Multiplied before dividing, to keep the fraction: 45 s of 90 s gives 30 * 45 / 90 = 15
    // marks.
    const auto filled = static_cast<size_t>(std::min<uint64_t>(Width * shown / total, Width));
    const auto wall = static_cast<uint64_t>(duration_cast<microseconds>(now - start_).count());
    const uint64_t played = MicrosecondsOfTick(tickCount - firstTick_);
    // 20 s played in 8 s gives 25 tenths, printed as 2.5x.
    const uint64_t tenthsOfSpeed = wall > 0 ? played * 10 / wall : 0;
    std::string bar(filled, '#');
    bar.resize(Width, '.');
    std::fprintf(out_, "\r[%s] segment %2u/24  %6s s of %s s  %3u.%ux real time ", bar.c_str(),
                 SegmentOfTick(tickCount), FormatShowTime(shown).c_str(),
                 FormatShowTime(total).c_str(), static_cast<unsigned>(tenthsOfSpeed / 10),
                 static_cast<unsigned>(tenthsOfSpeed % 10));
    std::fflush(out_);
}

void ProgressBar::Done() {
    // The line is left showing where the run ended, not the last redraw before it.
    if (drawn_) {
        Draw(std::chrono::steady_clock::now());
        std::fputc('\n', out_);
    }
    drawn_ = false;
}

} // namespace orv
