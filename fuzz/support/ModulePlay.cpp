#include "fuzz/support/ModulePlay.h"

#include "fuzz/support/ReusedMachine.h"
#include "host/player/PlayerRig.h"

#include "machine/Machine.h"
#include "sound/Channels.h"
#include "sound/DriverState.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundDriver.h"
#include "startup/SoundSetup.h"
#include "tests/sound/ModuleBuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace orv::fuzz {

namespace {

// Each card plays this much virtual time: a few rows at the usual pace, dozens at the fastest.
// Longer stretches of song are the sequencer target's.
constexpr uint64_t CardMilliseconds = 250;
constexpr uint64_t ServicesPerSecond = 70;
// The UltraSound upload pokes every sample byte through the card's ports; beyond this many
// bytes in all, the harness shortens the input's samples so that one input stays cheap.
constexpr uint32_t UploadBudget = 4096;
constexpr uint32_t UploadTail = 512;
// A reserved header byte, 0 in the modules trackers write, that the loader does not read.
constexpr uint32_t StartOrderByte = 0x1E;

class Discard : public AudioSink {
  public:
    void Write(const int16_t*, uint32_t, uint32_t) override {}
};

uint16_t Word(const uint8_t* image, uint32_t offset) {
    return offset + 1 < ModuleAreaSize
               ? static_cast<uint16_t>(image[offset] | image[offset + 1] << 8)
               : 0;
}

// Cuts the sample lengths to fit UploadBudget. The whole field is rewritten: the loader clamps a
// long length to the block, which could give its low word, the part the upload reads, any value.
void BoundUpload(uint8_t* image) {
    const uint32_t orders = Word(image, S3mHeader::OrderCount);
    const uint32_t instruments = image[S3mHeader::InstrumentCount];
    uint32_t left = UploadBudget;
    for (uint32_t k = 0; k < instruments; ++k) {
        const uint32_t header = Word(image, S3mHeader::OrderList + orders + 2 * k) * 16u;
        const uint32_t field = header + S3mInstrument::Length;
        if (field + 3 >= ModuleAreaSize) continue;
        const uint32_t wanted = Word(image, field + 2) != 0 ? 0xFFFF : uint32_t{Word(image, field)};
        const uint32_t allowed = left > UploadTail ? std::min(wanted, left - UploadTail) : 0;
        image[field] = static_cast<uint8_t>(allowed);
        image[field + 1] = static_cast<uint8_t>(allowed >> 8);
        image[field + 2] = image[field + 3] = 0;
        left -= allowed != 0 ? allowed + UploadTail : 0;
    }
}

} // namespace

// The harness's own checks are kept out of the coverage the fuzzer steers by.
__attribute__((no_sanitize("coverage"))) void CheckPlayer() {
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

void PlaySequencer(const uint8_t* data, size_t size, uint32_t ticks) {
    // Exactly the block's size, so that the sanitizer sees any access past it; kept from input
    // to input, since a fresh block for each costs more than the playing.
    static test::BuiltModule module = [] {
        test::BuiltModule made;
        made.image.resize(ModuleAreaSize);
        return made;
    }();
    const size_t copied = std::min<size_t>(size, ModuleAreaSize);
    std::memcpy(module.image.data(), data, copied);
    std::memset(module.image.data() + copied, 0, ModuleAreaSize - copied);
    if (!test::StartSong(module)) return;
    for (uint32_t tick = 0; tick < ticks; ++tick) {
        PlayTick();
        CheckPlayer();
    }
}

// A machine with the card installed and the module block handed out, kept for the process.
struct CardRig {
    explicit CardRig(uint8_t card)
        : card(card), config(PlayerMachineConfig(card)), machine(config, [this](Machine& built) {
              built.audio = &sink;
              image = AllocExtended(ModuleAreaSize);
          }) {}

    uint8_t card;
    MachineConfig config;
    Discard sink;
    uint8_t* image = nullptr;
    ReusedMachine machine;
};

void PlayOnCard(uint8_t card, const uint8_t* data, size_t size) {
    const uint8_t firstOrder = size > StartOrderByte ? data[StartOrderByte] : 0;
    static std::unique_ptr<CardRig> rig;
    if (!rig || rig->card != card) rig = std::make_unique<CardRig>(card);
    Machine& machine = rig->machine.Fresh();
    test::ResetPlayer();
    SoundDriverState = {};

    uint8_t* image = rig->image;
    std::memcpy(image, data, std::min<size_t>(size, ModuleAreaSize));
    if (rig->config.ultraSound.installed) BoundUpload(image);
    const PlayerStart start = StartPlayer(card, rig->config, image);
    if (start == PlayerStart::NoCard) __builtin_trap(); // the card is installed
    if (start == PlayerStart::Unplayable) return;
    NextOrder = 0; // as the main loop does
    if (firstOrder != 0) SoundSetOrder(firstOrder);
    ServicePlayer(machine, PitHz / ServicesPerSecond, CardMilliseconds * PitHz / 1000,
                  [](uint64_t until) {
                      CheckPlayer();
                      return until;
                  });
    SoundStop();
}

} // namespace orv::fuzz
