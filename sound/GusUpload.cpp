/*
 * Lays the samples of a prepared module out in card memory one after another, keeping each
 * instrument's addresses and voice mode for later playing, and sets the voices' stereo positions.
 * SoundLoadModule must have set LoadedModule and cut the instrument fields back first.
 */
#include "sound/GusUpload.h"

#include "sound/Channels.h"
#include "sound/GusRegisters.h"
#include "sound/UltraSound.h"

namespace orv {

std::array<uint32_t, MaxInstruments> GusSampleStart{};
std::array<uint32_t, MaxInstruments> GusLoopStart{};
std::array<uint32_t, MaxInstruments> GusLoopEnd{};
std::array<uint16_t, MaxInstruments> GusVoiceMode{};

void GusUploadSamples() {
    uint32_t address = 0;
    for (uint32_t k = 0; k < InstrumentCount; ++k) {
        const uint32_t header = InstrumentHeader(k);
        const uint16_t loopBegin = ModuleWord(header + S3mInstrument::LoopBegin);
        const uint16_t loopEnd = ModuleWord(header + S3mInstrument::LoopEnd);
        const uint16_t length = ModuleWord(header + S3mInstrument::Length);
        GusVoiceMode[k] = loopEnd == loopBegin ? GusOneShotMode : GusLoopMode;
        GusLoopEnd[k] = loopEnd == loopBegin ? length : loopEnd;
        GusLoopStart[k] = loopBegin;
        if (length != 0) {
            GusSampleStart[k] = address;
            GusLoopStart[k] += address;
            GusLoopEnd[k] += address;
            // The loader keeps every sample SampleOverrun bytes clear of the block's end, so the
            // tail is inside the image.
            GusPoke(address, LoadedModule + SampleData(k), length + GusSampleTail);
            address += length + GusSampleTail;
        }
        // Adding 32 rather than 31 moves even an aligned address on: 1512 becomes 1536, and 1536
        // would become 1568.
        address = (address + 32) & ~31u;
    }
}

void GusSetPans() {
    for (uint8_t v = 0; v < MaxChannels; ++v)
        GusSetPan(v, ChannelState.right[v] ? GusPanRight : GusPanLeft);
    // Comes after the loop so that the middle position wins over any side given to this voice
    // there.
    GusSetPan(GusMiddleVoice, GusPanMiddle);
}

} // namespace orv
