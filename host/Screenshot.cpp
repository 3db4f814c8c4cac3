/*
 * Names and writes PNG screenshots, and takes them at given show times. The times are sorted once
 * and turned into ticks; each retrace then saves those that have come due, and `next_` divides the
 * times done from those still open.
 */
#include "host/Screenshot.h"

#include "host/Options.h"
#include "host/Png.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace orv {

std::string ScreenshotName(uint64_t microseconds) {
    // The width of 9 is five digits, the point and three decimals: "12.500" has six characters and
    // gets three zeros in front.
    std::string seconds = FormatShowTime(microseconds);
    // Zero-padded to five whole digits, so that names sort in time order.
    if (seconds.size() < 9) seconds.insert(0, 9 - seconds.size(), '0');
    return "orv-" + seconds + ".png";
}

void SaveScreenshot(const std::string& directory, uint64_t microseconds, const uint8_t* rgb) {
    const auto path = (std::filesystem::path(directory) / ScreenshotName(microseconds)).string();
    const std::string error = WritePng(path, rgb, ScreenWidth, ScreenHeight);
    if (!error.empty())
        std::fprintf(stderr, "orv: screenshot %s: %s\n", path.c_str(), error.c_str());
}

TimedScreenshots::TimedScreenshots(Machine& machine, std::vector<uint64_t> times,
                                   std::string directory)
    : machine_(machine), times_(std::move(times)), directory_(std::move(directory)) {
    std::sort(times_.begin(), times_.end());
    // Filled after the sort, so ticks_[i] belongs to times_[i].
    for (uint64_t time : times_) ticks_.push_back(TickAtMicroseconds(time));
    // The callback keeps `this`, so the object must stay in place while the machine runs.
    if (!times_.empty()) machine_.vga.OnRetrace([this] { Retrace(); });
}

void TimedScreenshots::Retrace() {
    // A loop, because several times may fall due at one retrace; each then gets its own file of
    // the same image.
    while (next_ < times_.size() && ShowTime() >= ticks_[next_]) {
        SaveScreenshot(directory_, times_[next_], machine_.vga.RetraceImage());
        ++next_;
    }
}

std::vector<uint64_t> TimedScreenshots::Missed() const {
    return {times_.begin() + static_cast<std::ptrdiff_t>(next_), times_.end()};
}

} // namespace orv
