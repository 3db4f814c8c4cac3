/*
 * Saves retrace images as PNG files named after their show time, and checks the folder they go to.
 * Timed and direct requests both end in SaveScreenshot, which reports a failure and adds it to a
 * count shared by the whole process. The timed class only binds a folder to that function and
 * leaves the choice of moments to TimedRetraces.
 */
#include "host/stills/Screenshot.h"

#include "host/cli/Options.h"
#include "host/cli/OutputFile.h"
#include "host/stills/Png.h"
#include "machine/VgaScanout.h"
#include "startup/ShowTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace orv {

std::string ScreenshotName(uint64_t microseconds) {
    std::string seconds = FormatShowTime(microseconds);
    // Zero-padded to five whole digits, so that names sort in time order.
    if (seconds.size() < 9) seconds.insert(0, 9 - seconds.size(), '0');
    return "orv-" + seconds + ".png";
}

namespace {
uint32_t Failures = 0;
} // namespace

bool SaveScreenshot(const std::string& directory, uint64_t microseconds, const uint8_t* rgb) {
    const auto path = (std::filesystem::path(directory) / ScreenshotName(microseconds)).string();
    OutputFile file(path);
    std::string error = file.Error();
    if (error.empty()) error = WritePng(file.Descriptor(), rgb, ScreenWidth, ScreenHeight);
    // Keep runs only after a complete write, since an earlier error ends the condition first.
    if (error.empty() && file.Keep(error)) return true;
    std::fprintf(stderr, "orv: screenshot %s: %s\n", Printable(path).c_str(), error.c_str());
    ++Failures;
    return false;
}

uint32_t FailedScreenshots() {
    return Failures;
}

std::string PrepareScreenshotDir(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::exists(directory, error) && !fs::create_directories(directory, error))
        return "cannot create the screenshot folder " + directory + ": " + error.message();
    // A plain file of that name passes the existence test above and is caught here.
    if (!fs::is_directory(directory, error))
        return "the screenshot folder " + directory + " is not a folder";
    if (::access(directory.c_str(), W_OK) != 0)
        return "cannot write in the screenshot folder " + directory + ": " + std::strerror(errno);
    return {};
}

TimedScreenshots::TimedScreenshots(Machine& machine, std::vector<uint64_t> times,
                                   std::string directory)
    : retraces_(machine, std::move(times),
                [directory = std::move(directory)](uint64_t time, const uint8_t* rgb) {
                    // The result can be dropped: a failure has already been printed and counted.
                    SaveScreenshot(directory, time, rgb);
                }) {}

} // namespace orv
