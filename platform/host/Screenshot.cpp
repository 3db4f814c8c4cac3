#include "platform/host/Screenshot.h"

#include "platform/host/Png.h"
#include "platform/machine/Machine.h"
#include "platform/machine/VgaScanout.h"
#include "startup/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace orv {

double ShowSeconds() {
    return TickCount / TicksPerSecond;
}

std::string ScreenshotName(double seconds) {
    char name[64];
    std::snprintf(name, sizeof name, "orv-%09.3f.png", seconds);
    return name;
}

void SaveScreenshot(const std::string& directory, double seconds, const uint8_t* rgb) {
    const auto path = (std::filesystem::path(directory) / ScreenshotName(seconds)).string();
    const std::string error = WritePng(path, rgb, ScreenWidth, ScreenHeight);
    if (!error.empty())
        std::fprintf(stderr, "orv: screenshot %s: %s\n", path.c_str(), error.c_str());
}

TimedScreenshots::TimedScreenshots(Machine& machine, std::vector<double> seconds,
                                   std::string directory)
    : machine_(machine), seconds_(std::move(seconds)), directory_(std::move(directory)) {
    std::sort(seconds_.begin(), seconds_.end());
    for (double s : seconds_)
        ticks_.push_back(static_cast<uint32_t>(std::ceil(s * TicksPerSecond)));
    if (!seconds_.empty()) machine_.vga.OnRetrace([this] { Retrace(); });
}

void TimedScreenshots::Retrace() {
    while (next_ < seconds_.size() && TickCount >= ticks_[next_]) {
        SaveScreenshot(directory_, seconds_[next_], machine_.vga.RetraceImage());
        ++next_;
    }
}

std::vector<double> TimedScreenshots::Missed() const {
    return {seconds_.begin() + static_cast<std::ptrdiff_t>(next_), seconds_.end()};
}

} // namespace orv
