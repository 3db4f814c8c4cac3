/*
 * Names and writes PNG screenshots; TimedScreenshots leaves the choice of moment to its
 * TimedRetraces member and saves each image it is handed.
 */
#include "platform/host/Screenshot.h"

#include "platform/host/Png.h"
#include "platform/machine/VgaScanout.h"

#include <cstdio>
#include <filesystem>

namespace orv {

std::string ScreenshotName(double seconds) {
    char name[64];
    // Pads with zeros to nine characters, so names sort by time up to 99999.999 s.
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
    : retraces_(machine, std::move(seconds),
                [directory = std::move(directory)](double at, const uint8_t* rgb) {
                    // The callback owns its copy of the directory, because it runs long after the
                    // constructor has returned.
                    SaveScreenshot(directory, at, rgb);
                }) {}

} // namespace orv
