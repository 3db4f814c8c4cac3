// The software mixer behind the Sound Blaster: it sums the playing channels into MixBuffer, one
// word per output byte, clips the sums into the DMA ring through ClipTable, and runs the
// sequencer's tick every SamplesPerTick frames, so that the output clock paces the music.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr uint32_t RingBytes = 4096;
// The longest run of frames one channel is mixed in at a time.
inline constexpr uint32_t ChunkFrames = 1024;

// Accumulation words, one per output byte, silence = 1024. Lives in the driver's work area.
extern int16_t* MixBuffer;
// The ring the DSP plays, in conventional memory, and its physical address.
extern uint8_t* DmaBuffer;
extern uint32_t DmaBufferPhysical;
// Offset in the ring up to which data has been mixed.
extern uint32_t FillPosition;

// What the last MixChannel found about the channel's sample.
struct MixerFlagState {
    bool sampleLoops = false;
    bool sampleEnded = false;
};
extern MixerFlagState MixerFlags;

// Adds `count` frames (at most ChunkFrames) of channel c into MixBuffer from word `offset`, and
// moves the channel's position on; sets MixerFlags.sampleEnded when its sample ran out.
void MixChannel(uint8_t c, uint32_t count, uint32_t offset);
// Adds `count` frames of every playing, enabled channel into MixBuffer from word `offset`.
void MixAllChannels(uint32_t count, uint32_t offset);
// Mixes `bytes` (a multiple of 4, at most RingBytes) into the ring at `offset`, running the
// sequencer's ticks where they fall.
void Fill(uint32_t offset, uint32_t bytes);
// Mixes from FillPosition up to where the DMA controller now reads in the ring.
void Refill();

} // namespace orv
