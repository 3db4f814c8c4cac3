// `orv --render-module` against `openmpt123 --render` on the show's own module, 60 seconds of
// music each, side by side in one run (wall time: both are separate processes writing a WAV).
// Needs the orv program and the music module built first.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string BuildDir = ORV_BINARY_DIR;
const std::string Module = BuildDir + "/orv-music.s3m";
constexpr const char* Seconds = "60";

void RunCommand(benchmark::State& state, const std::string& command) {
    if (!std::filesystem::exists(Module)) {
        state.SkipWithError("build the orv program and the music module first");
        return;
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
    }
    state.counters["x realtime"] = benchmark::Counter(
        std::stod(Seconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void OrvRenderModule(benchmark::State& state) {
    const std::string wav = std::filesystem::temp_directory_path() / "bench-orv-render.wav";
    RunCommand(state, BuildDir + "/orv --render-module " + Module + " --wav " + wav +
                          " --seconds " + Seconds);
}
BENCHMARK(OrvRenderModule)->UseRealTime()->Unit(benchmark::kMillisecond);

void Openmpt123Render(benchmark::State& state) {
    // openmpt123 writes MODULE.wav beside its input: render a copy in the temporary directory.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / "bench-openmpt-render.s3m";
    std::filesystem::copy_file(Module, copy, std::filesystem::copy_options::overwrite_existing);
    RunCommand(state, "openmpt123 --quiet --render --force --output-type wav --samplerate 22222 "
                      "--end-time " +
                          std::string(Seconds) + " " + copy.string() + " >/dev/null 2>&1");
}
BENCHMARK(Openmpt123Render)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
