// Finds and loads the recorder module. The module stays loaded until the program ends: a
// recorder's code must outlive every recorder, and there is only ever one load.
#include "host/cli/ProgramFiles.h"
#include "host/record/Mp4Recorder.h"

#include <dlfcn.h>

#include <filesystem>

namespace orv {

std::string Mp4Recorder::ModulePath() {
    for (const std::string& place : ProgramFilePlaces(RecorderModuleName, "lib/orv"))
        if (std::filesystem::exists(place)) return place;
    return "";
}

std::unique_ptr<Mp4Recorder> Mp4Recorder::Open(const Mp4Settings& settings, std::string& error) {
    const std::string path = ModulePath();
    if (path.empty()) {
        error = std::string("cannot load the MP4 recorder: ") + RecorderModuleName + " is not";
        const char* separator = " at ";
        for (const std::string& place : ProgramFilePlaces(RecorderModuleName, "lib/orv")) {
            error += separator + place;
            separator = ", nor at ";
        }
        return nullptr;
    }
    return Open(settings, path, error);
}

std::unique_ptr<Mp4Recorder> Mp4Recorder::Open(const Mp4Settings& settings,
                                               const std::string& modulePath, std::string& error) {
    void* module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        // The loader's message names the file and what is missing, such as an FFmpeg library.
        error = std::string("cannot load the MP4 recorder: ") + (why ? why : modulePath.c_str());
        return nullptr;
    }
    auto* open = reinterpret_cast<OpenRecorderFunction*>(dlsym(module, RecorderEntryPoint));
    if (!open) {
        error = modulePath + " is not an orv recorder module";
        return nullptr;
    }
    return std::unique_ptr<Mp4Recorder>(open(settings, error));
}

} // namespace orv
