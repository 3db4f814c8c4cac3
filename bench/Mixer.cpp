// The Sound Blaster mixer: output frames a second of CPU time with 8 and 16 channels playing
// looped samples at assorted pitches, summed, clipped and converted into the DMA ring. The show
// needs 22222 frames a second.
#include "sound/Mixer.h"
#include "host/player/PlayerRig.h"
#include "machine/Machine.h"
#include "platform/Platform.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void MixingChannels(benchmark::State& state) {
    const auto channels = static_cast<uint8_t>(state.range(0));
    const orv::MachineConfig config = orv::PlayerMachineConfig(orv::SoundBlasterCard);
    orv::Machine machine{config};
    machine.MakeCurrent();
    if (!orv::StartPlayerDriver(orv::SoundBlasterCard, config)) {
        state.SkipWithError("no Sound Blaster");
        return;
    }
    std::vector<uint8_t> samples(orv::ModuleAreaSize);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + i / 97);
    orv::LoadedModule = samples.data();
    orv::ChannelCount = channels;
    orv::ChannelFields& ch = orv::ChannelState;
    for (uint8_t c = 0; c < channels; ++c) {
        ch.enabled[c] = ch.playing[c] = true;
        ch.volume[c] = static_cast<uint8_t>(20 + 5 * c % 44);
        ch.sample[c] = 20000u * c;
        ch.length[c] = 16000;
        ch.loopBegin[c] = 2000;
        ch.loopEnd[c] = 16000;
        ch.stepInteger[c] = c % 3;
        ch.stepFraction[c] = 0x9E3779B9u * (c + 1);
    }
    // No tick inside the run: only the mixer is measured.
    orv::SamplesPerTick = orv::SamplesToTick = UINT32_MAX;
    uint64_t frames = 0;
    for (auto _ : state) {
        orv::Fill(0, orv::RingBytes);
        benchmark::DoNotOptimize(orv::DmaBuffer[0]);
        frames += orv::RingBytes;
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x realtime"] =
        benchmark::Counter(static_cast<double>(frames) / orv::MixRate, benchmark::Counter::kIsRate);
}
BENCHMARK(MixingChannels)->Arg(8)->Arg(16);

} // namespace
