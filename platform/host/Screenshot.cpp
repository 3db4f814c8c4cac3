#include "platform/host/Screenshot.h"

#include "platform/host/OutputFile.h"
#include "platform/host/Png.h"
#include "platform/machine/Machine.h"
#include "platform/machine/VgaScanout.h"
#include "startup/Clock.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace orv {

double ShowSeconds() {
    return TickCount / TicksPerSecond;
}

std::string ScreenshotName(double seconds) {
    char name[64];
    std::snprintf(name, sizeof name, "orv-%09.3f.png", seconds);
    return name;
}

namespace {
uint32_t failures = 0;
} // namespace

bool SaveScreenshot(const std::string& directory, double seconds, const uint8_t* rgb) {
    const auto path = (std::filesystem::path(directory) / ScreenshotName(seconds)).string();
    OutputFile file(path);
    std::string error = WritePng(file.Path(), rgb, ScreenWidth, ScreenHeight);
    if (error.empty() && file.Keep(error)) return true;
    std::fprintf(stderr, "orv: screenshot %s: %s\n", path.c_str(), error.c_str());
    ++failures;
    return false;
}

uint32_t FailedScreenshots() {
    return failures;
}

std::string PrepareScreenshotDir(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(directory, error) && !fs::create_directories(directory, error))
        return "cannot create the screenshot folder " + directory + ": " + error.message();
    if (!fs::is_directory(directory, error))
        return "the screenshot folder " + directory + " is not a folder";
    if (::access(directory.c_str(), W_OK) != 0)
        return "cannot write in the screenshot folder " + directory + ": " + std::strerror(errno);
    return {};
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
