#include "host/Screenshot.h"

#include "host/Options.h"
#include "host/Png.h"
#include "machine/VgaScanout.h"
#include "startup/ShowTime.h"

#include <cstdio>
#include <filesystem>

namespace orv {

std::string ScreenshotName(uint64_t microseconds) {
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
    : retraces_(machine, std::move(times),
                [directory = std::move(directory)](uint64_t time, const uint8_t* rgb) {
                    SaveScreenshot(directory, time, rgb);
                }) {}

} // namespace orv
