// The display's per-frame work on the virtual VGA: putting the RgbFrame on the page, the overlay
// over it (empty, a quarter covered as a busy scene leaves it, and wholly covered), the overlay
// colour swing, and the monitor's conversion of one retrace. A copy of the RgbFrame's size is
// the yardstick the others are read against.
#include "display/DisplayMode.h"
#include "display/Overlay.h"
#include "display/Palette.h"
#include "display/Present.h"
#include "effects/Blend.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "resources/Frame.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

std::unique_ptr<orv::Machine> ShowMachine() {
    orv::MachineConfig config;
    config.keys = [] { return -1; };
    auto machine = std::make_unique<orv::Machine>(std::move(config));
    machine->MakeCurrent();
    orv::SetDisplayMode();
    std::mt19937 random(7);
    for (uint8_t& level : orv::RgbFrame) level = static_cast<uint8_t>(random() % 64);
    return machine;
}

// `percent` of the overlay's pixels set, in runs as the renderers leave them.
void FillOverlay(uint32_t percent) {
    std::memset(orv::OverlayLayer, 0, sizeof orv::OverlayLayer);
    for (uint32_t i = 0; i < orv::OverlaySize; ++i)
        if ((i / 40) % 100 < percent) orv::OverlayLayer[i] = static_cast<uint8_t>(1 + i % 63);
}

void CopyFrameSizedBuffer(benchmark::State& state) {
    std::vector<uint8_t> from(orv::RgbFrameSize, 1), to(orv::RgbFrameSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CopyFrameSizedBuffer);

void PresentRgbFrame(benchmark::State& state) {
    auto machine = ShowMachine();
    for (auto _ : state) orv::PresentRgbFrame();
}
BENCHMARK(PresentRgbFrame);

void DrawOverlay(benchmark::State& state) {
    auto machine = ShowMachine();
    FillOverlay(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) orv::DrawOverlay();
}
BENCHMARK(DrawOverlay)->Arg(0)->Arg(25)->Arg(100);

void DrawOverlayOpaque(benchmark::State& state) {
    auto machine = ShowMachine();
    FillOverlay(25);
    for (auto _ : state) orv::DrawOverlayOpaque();
}
BENCHMARK(DrawOverlayOpaque);

void CycleOverlayPalette(benchmark::State& state) {
    auto machine = ShowMachine();
    orv::BuildLerpTable();
    for (auto _ : state) orv::CycleOverlayPalette();
}
BENCHMARK(CycleOverlayPalette);

void RetraceConversion(benchmark::State& state) {
    auto machine = ShowMachine();
    orv::PresentRgbFrame();
    std::vector<uint8_t> rgb(orv::ScreenBytes);
    for (auto _ : state) {
        orv::ScanOut(machine->vga, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(RetraceConversion);

} // namespace
