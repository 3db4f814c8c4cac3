// A hostile music module: whatever its bytes, the loader refuses it or the player runs it for a
// minute of ticks without reading or writing outside the module block, and every sample it hands
// to the output stays inside that block. The input is the start of the block; the rest is zero.
#include "sound/Channels.h"
#include "sound/ModuleLoader.h"
#include "sound/Sequencer.h"
#include "sound/SoundBackend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    // Exactly the block's size, so that the sanitizer sees any access past it.
    std::vector<uint8_t> image(ModuleAreaSize, 0);
    std::copy_n(data, std::min<size_t>(size, ModuleAreaSize), image.begin());
    ChannelState = ChannelFields{};
    PatternLoop = {};
    SoundDevice = nullptr;
    if (!SoundLoadModule(image.data())) return 0;
    PlayRow();
    PacingReset();
    for (int tick = 0; tick < 3000; ++tick) PlayTick();
    for (uint32_t c = 0; c < MaxChannels; ++c) {
        const bool inside = ChannelState.sample[c] <= SampleLimit &&
                            ChannelState.length[c] <= SampleLimit - ChannelState.sample[c] &&
                            ChannelState.loopBegin[c] <= ChannelState.loopEnd[c] &&
                            ChannelState.loopEnd[c] <= ChannelState.length[c];
        if (!inside || TicksLeft == 0 || TickRate == 0) std::abort();
    }
    return 0;
}
