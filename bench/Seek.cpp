// Seeks in the whole show on the UltraSound, as a viewer makes them once the show has been seen
// to its end: near and far, forward and backward. Each iteration puts the show back where the
// viewer stood before it seeks.
#include "host/Seeker.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace orv {
namespace {

struct Watched {
    std::unique_ptr<Machine> machine;
    std::unique_ptr<Seeker> seeker;
    Watched() {
        MachineConfig config;
        config.fileFallbacks["orv.exe"] = ORV_BINARY_DIR "/orv";
        config.fileFallbacks["kalimbra.ns"] = ORV_BINARY_DIR "/kalimbra.ns";
        config.environment = {"ULTRASND=240,1,1,11,11"};
        config.output = [](std::string_view) {};
        config.keys = [] { return -1; };
        ResetShow();
        machine = std::make_unique<Machine>(config);
        machine->MakeCurrent();
        StartShow();
        seeker = std::make_unique<Seeker>(*machine);
        while (ShowTime() < ShowEndTick - 10) seeker->RunFrame();
    }
};

Watched& Show() {
    static Watched watched;
    return watched;
}

// From `from` seconds to `to` seconds.
void SeekBetween(benchmark::State& state, double from, double to) {
    Watched& w = Show();
    const auto tick = [](double s) {
        return static_cast<uint32_t>(TickAtMicroseconds(static_cast<uint64_t>(s * 1e6)));
    };
    for (auto _ : state) {
        state.PauseTiming();
        w.seeker->SeekToTick(tick(from));
        state.ResumeTiming();
        w.seeker->SeekToTick(tick(to));
    }
}
BENCHMARK_CAPTURE(SeekBetween, back_10s, 100.0, 90.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekBetween, forward_10s, 100.0, 110.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekBetween, back_far, 200.0, 15.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekBetween, forward_far, 15.0, 200.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SeekBetween, one_second_on, 100.0, 101.0)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orv
