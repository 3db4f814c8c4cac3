// A hostile music module: whatever its bytes, the loader refuses it or the player plays it, for a
// bounded stretch, through the sequencer alone and through each sound card's driver on the
// virtual machine. Nothing reads or writes outside the module block, the driver's buffers or the
// card; every channel's sample stays inside the block; the music keeps a pace.
#include "machine/Machine.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"
#include "tests/sound/ModuleBuilder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace orv;

// Far more ticks than a pattern has rows, so that breaks, loops and order wraps are reached.
constexpr uint32_t SequencerTicks = 1500;
// Each card plays this much virtual time, serviced about once a drawn frame.
constexpr uint64_t CardSeconds = 2;
constexpr uint64_t ServicesPerSecond = 70;

class Discard : public AudioSink {
  public:
    void Write(const int16_t*, uint32_t, uint32_t) override {}
};

void CheckPlayer() {
    if (Speed == 0 || TickRate == 0 || TicksLeft == 0) __builtin_trap();
    for (uint32_t c = 0; c < MaxChannels; ++c) {
        if (ChannelState.sample[c] > SampleLimit ||
            ChannelState.length[c] > SampleLimit - ChannelState.sample[c] ||
            ChannelState.loopEnd[c] > ChannelState.length[c] ||
            ChannelState.loopBegin[c] > ChannelState.loopEnd[c] || ChannelState.volume[c] > 64) {
            __builtin_trap();
        }
    }
}

void PlaySequencer(const uint8_t* data, size_t size) {
    test::BuiltModule module;
    module.image.assign(ModuleAreaSize, 0);
    std::memcpy(module.image.data(), data, std::min<size_t>(size, ModuleAreaSize));
    if (!test::StartSong(module)) return;
    for (uint32_t tick = 0; tick < SequencerTicks; ++tick) {
        PlayTick();
        CheckPlayer();
    }
}

void PlayOnCard(uint8_t card, const uint8_t* data, size_t size) {
    MachineConfig config;
    config.output = [](std::string_view) {};
    config.keys = [] { return -1; };
    const bool ultraSound = (card & CardTypeMask) == UltraSoundCard;
    config.ultraSound.installed = ultraSound;
    if (ultraSound) config.soundBlaster.reset();
    Machine machine(config);
    machine.MakeCurrent();
    Discard sink;
    machine.audio = &sink;
    test::ResetPlayer();
    SoundDriverState = {};

    uint8_t* image = AllocExtended(ModuleAreaSize);
    std::memcpy(image, data, std::min<size_t>(size, ModuleAreaSize));
    EnableInterrupts();
    const uint16_t port = ultraSound ? config.ultraSound.port : config.soundBlaster->port;
    const uint8_t irq = ultraSound ? config.ultraSound.irq : config.soundBlaster->irq;
    if (!SoundInit(card, MixRateIndex, irq, port)) __builtin_trap(); // the card is installed
    if (!SoundLoadModule(image)) return;
    SoundStart();
    NextOrder = 0; // as the main loop does
    const uint64_t step = PitHz / ServicesPerSecond;
    for (uint64_t now = step; now <= CardSeconds * PitHz; now += step) {
        machine.AdvanceTo(now);
        SoundService();
        CheckPlayer();
    }
    machine.CatchUpSound();
    SoundStop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlaySequencer(data, size);
    for (uint8_t card : {SoundBlasterCard,
                         static_cast<uint8_t>(SoundBlasterProCard | StereoRequest), UltraSoundCard})
        PlayOnCard(card, data, size);
    return 0;
}
