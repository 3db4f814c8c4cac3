// Every segment's frame routine on the real resources, each with the scene variables the
// script has reached in the middle of its segment.
#include "machine/Machine.h"
#include "resources/ResourceFile.h"
#include "scenes/Segments.h"
#include "startup/Clock.h"
#include "startup/ShowData.h"
#include "startup/Timeline.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace orv {
namespace {

// The machine and the resources, made once for all benchmarks.
void StartUp() {
    static std::unique_ptr<Machine> machine;
    if (machine) return;
    MachineConfig config;
    config.output = [](std::string_view) {};
    config.keys = [] { return -1; };
    config.fileFallbacks["kalimbra.ns"] = {ORV_BINARY_DIR "/kalimbra.ns"};
    machine = std::make_unique<Machine>(std::move(config));
    machine->MakeCurrent();
    LoadShowData();
}

// Runs the tick handlers up to `tick`; the benchmarks run in script order, so the script only
// ever moves forward.
void PlayScriptTo(uint32_t tick) {
    while (TickCount < tick) {
        ++TickCount;
        Timeline[TickCount]();
    }
}

void FrameOfSegment(benchmark::State& state, Routine frame, uint32_t segment) {
    StartUp();
    const uint32_t first = SegmentFirstEntry[segment];
    const uint32_t next = segment < SegmentCount ? SegmentFirstEntry[segment + 1] : ShowEndTick;
    PlayScriptTo((first + next) / 2);
    for (auto _ : state) frame();
}

struct SegmentFrame {
    const char* name;
    Routine frame;
    uint32_t segment; // the one whose middle sets the variables
};

constexpr SegmentFrame Frames[] = {
    {"Segment01Frame", Segment01Frame, 2},  {"Segment03Frame", Segment03Frame, 3},
    {"Segment04Frame", Segment04Frame, 4},  {"Segment05Frame", Segment05Frame, 6},
    {"Segment08Frame", Segment08Frame, 8},  {"Segment09Frame", Segment09Frame, 9},
    {"Segment11Frame", Segment11Frame, 11}, {"Segment12Frame", Segment12Frame, 12},
    {"Segment13Frame", Segment13Frame, 13}, {"Segment14Frame", Segment14Frame, 14},
    {"Segment15Frame", Segment15Frame, 15}, {"Segment16Frame", Segment16Frame, 16},
    {"Segment17Frame", Segment17Frame, 17}, {"Segment18Frame", Segment18Frame, 18},
    {"Segment19Frame", Segment19Frame, 19}, {"Segment20Frame", Segment20Frame, 20},
    {"Segment21Frame", Segment21Frame, 21}, {"Segment22Frame", Segment22Frame, 22},
    {"Segment23Frame", Segment23Frame, 23}, {"Segment24Frame", Segment24Frame, 24},
};

const bool Registered = [] {
    for (const SegmentFrame& f : Frames)
        benchmark::RegisterBenchmark(f.name, FrameOfSegment, f.frame, f.segment)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace orv
