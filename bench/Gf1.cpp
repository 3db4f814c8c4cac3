// The virtual GF1's synthesis: how many output frames a second of CPU time makes, with 16 and 32
// active voices all playing looped samples while their volumes ramp. The card needs 38587.5
// (16 voices) or 19293.75 (32) frames a second of virtual time to keep up.
#include "machine/Machine.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint16_t Base = 0x240;

void Write8(uint8_t reg, uint8_t value) {
    orv::PortOut8(Base + 0x103, reg);
    orv::PortOut8(Base + 0x105, value);
}
void Write16(uint8_t reg, uint16_t value) {
    orv::PortOut8(Base + 0x103, reg);
    orv::PortOut16(Base + 0x104, value);
}

void PlayingVoices(benchmark::State& state) {
    const auto voices = static_cast<uint8_t>(state.range(0));
    orv::Machine machine{orv::MachineConfig{}};
    machine.MakeCurrent();
    struct Discard : orv::AudioSink {
        void Write(const int16_t*, uint32_t, uint32_t) override {}
    } sink;
    machine.audio = &sink;
    Write8(0x4C, 7);
    Write8(0x0E, static_cast<uint8_t>(0xC0 | (voices - 1)));
    for (uint8_t v = 0; v < voices; ++v) {
        orv::PortOut8(Base + 0x102, v);
        Write16(0x01, static_cast<uint16_t>(300 + 37 * v)); // assorted pitches
        Write16(0x02, 0);
        Write16(0x03, 0);
        Write16(0x04, static_cast<uint16_t>((4096u + 512 * v) >> 7));
        Write16(0x05, 0);
        Write16(0x09, 0x8000);
        Write8(0x07, 0x80);
        Write8(0x08, 0xF0);
        Write8(0x06, 0xC1); // a slow ramp that lasts the whole run
        Write8(0x0D, 0);
        Write8(0x00, 8);
    }
    const uint64_t step = orv::PitHz / 100;
    uint64_t frames = 0;
    for (auto _ : state) {
        uint64_t before = machine.scheduler.Now();
        machine.AdvanceTo(before + step);
        machine.gf1.CatchUp();
        frames += step * orv::Gf1::VoiceSlotsPerSecond / (voices * orv::PitHz);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(frames) * voices / orv::Gf1::VoiceSlotsPerSecond,
                           benchmark::Counter::kIsRate);
}
BENCHMARK(PlayingVoices)->Arg(16)->Arg(32);

} // namespace
