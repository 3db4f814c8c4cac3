// Saving, restoring and resetting the whole show state, as a seek does at a segment start.
#include "startup/ShowState.h"

#include <benchmark/benchmark.h>

namespace orv {
namespace {

void SaveState(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SaveShowState());
    state.counters["snapshot_bytes"] = static_cast<double>(ShowStateSize());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ShowStateSize()));
}
BENCHMARK(SaveState)->Unit(benchmark::kMicrosecond);

void RestoreState(benchmark::State& state) {
    const ShowSnapshot snapshot = SaveShowState();
    for (auto _ : state) RestoreShowState(snapshot);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ShowStateSize()));
}
BENCHMARK(RestoreState)->Unit(benchmark::kMicrosecond);

void Reset(benchmark::State& state) {
    for (auto _ : state) ResetShow();
}
BENCHMARK(Reset)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace orv
