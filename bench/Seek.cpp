// Seeks in the whole show on the UltraSound, as a viewer makes them once the show has been seen
// to its end: near and far, forward and backward, with a moment kept every two seconds and, side
// by side, with segment starts only. Each iteration puts the show back where the viewer stood
// before it seeks.
#include "host/view/Seeker.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace orv {
namespace {

struct Watched {
    std::unique_ptr<Machine> machine;
    std::unique_ptr<Seeker> seeker;
    // Started up and, when `toTheEnd`, watched to the end once.
    Watched(uint32_t keepEvery, bool toTheEnd) {
        MachineConfig config;
        config.fileFallbacks["orv.exe"] = {ORV_BINARY_DIR "/orv"};
        config.fileFallbacks["kalimbra.ns"] = {ORV_BINARY_DIR "/kalimbra.ns"};
        config.environment = {"ULTRASND=240,1,1,11,11"};
        config.output = [](std::string_view) {};
        config.keys = [] { return -1; };
        ResetShow();
        machine = std::make_unique<Machine>(config);
        machine->MakeCurrent();
        StartShow();
        seeker = std::make_unique<Seeker>(*machine, keepEvery);
        while (toTheEnd && ShowTime() < ShowEndTick - 10) seeker->RunFrame();
    }
};

// One show at a time: the show's globals are shared.
Watched& Show(uint32_t keepEvery) {
    static std::unique_ptr<Watched> watched;
    static uint32_t kept = ~0u;
    if (kept != keepEvery) {
        watched.reset();
        watched = std::make_unique<Watched>(keepEvery, true);
        kept = keepEvery;
    }
    return *watched;
}

// From `from` seconds to `to` seconds.
void SeekBetween(benchmark::State& state, uint32_t keepEvery, double from, double to) {
    Watched& w = Show(keepEvery);
    const auto tick = [](double s) {
        return static_cast<uint32_t>(TickAtMicroseconds(static_cast<uint64_t>(s * 1e6)));
    };
    for (auto _ : state) {
        state.PauseTiming();
        w.seeker->SeekToTick(tick(from));
        state.ResumeTiming();
        w.seeker->SeekToTick(tick(to));
    }
    // What the moments of the whole show take, and how many there are.
    state.counters["moment_MB"] = static_cast<double>(w.seeker->MomentBytes()) / 1e6;
    state.counters["moments"] = static_cast<double>(w.seeker->Kept());
}

// A seek far ahead in a show only just started (--start): the show runs there unseen, keeping
// moments on its way.
void SeekUnseen(benchmark::State& state, uint32_t keepEvery, double to) {
    for (auto _ : state) {
        state.PauseTiming();
        auto watched = std::make_unique<Watched>(keepEvery, false);
        state.ResumeTiming();
        watched->seeker->SeekToTick(
            static_cast<uint32_t>(TickAtMicroseconds(static_cast<uint64_t>(to * 1e6))));
        state.PauseTiming();
        watched.reset();
        state.ResumeTiming();
    }
}

double SegmentStartSeconds(uint32_t segment) {
    return static_cast<double>(MicrosecondsOfTick(SegmentFirstEntry[segment])) / 1e6;
}

// All seeks with one way of keeping, then all with the other: the show is built once for each.
const bool Registered = [] {
    struct Seek {
        const char* name;
        double from, to;
    };
    for (uint32_t keepEvery : {Seeker::KeepEveryTicks, 0u})
        for (const Seek& seek :
             {Seek{"back_10s", 100, 90}, Seek{"forward_10s", 100, 110}, Seek{"back_far", 200, 15},
              Seek{"forward_far", 15, 200}, Seek{"one_second_on", 100, 101},
              Seek{"segment_start", 120, SegmentStartSeconds(14)}}) {
            const std::string name = std::string("SeekBetween/") + seek.name +
                                     (keepEvery ? "/every_2s" : "/segment_starts");
            benchmark::RegisterBenchmark(name.c_str(), [keepEvery, seek](benchmark::State& state) {
                SeekBetween(state, keepEvery, seek.from, seek.to);
            })->Unit(benchmark::kMillisecond);
        }
    for (uint32_t keepEvery : {Seeker::KeepEveryTicks, 0u})
        benchmark::RegisterBenchmark(
            keepEvery ? "SeekUnseen/start_to_200s/every_2s"
                      : "SeekUnseen/start_to_200s/segment_starts",
            [keepEvery](benchmark::State& state) { SeekUnseen(state, keepEvery, 200); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    return true;
}();

} // namespace
} // namespace orv
