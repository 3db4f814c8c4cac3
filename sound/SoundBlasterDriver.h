// The Sound Blaster and Sound Blaster Pro back end of the sound driver: the DSP and DMA
// programming, the buffers of the software mixer, the start sequences of the two cards, the
// block interrupt and the stop.
#pragma once

#include "sound/SoundBackend.h"

#include <cstdint>

namespace orv {

inline constexpr uint32_t WorkAreaBytes = 61440;
inline constexpr uint32_t WorkAreaAlignment = 512;
inline constexpr uint32_t VolumeTableOffset = 0x2000; // in the work area, after MixBuffer
inline constexpr uint32_t DmaBlockBytes = 8192;
// The length both the DMA count register and the DSP take for the whole ring.
inline constexpr uint16_t TransferLength = 4095;

// Writes a byte to the DSP once it is ready, or after 65,536 status reads regardless.
void DspWrite(uint8_t value);
// False when the DSP does not answer its reset with AAh.
bool DspReset();
// Reset, speaker on and the time constant of `rateIndex`.
bool DspSetUp(uint8_t rateIndex);
// An 8-bit single-cycle DMA output block of length + 1 bytes.
void DspBlock(uint16_t length);
// Channel 1 autoinitialised over the ring, memory to device.
void DmaProgram();

// Where the ring goes in its 8 KB block so that it never crosses a 64 KB page.
uint32_t RingOffsetInBlock(uint32_t blockPhysical);

// The card's interrupt: on the Sound Blaster the next block, on both the end-of-interrupt.
void SoundBlasterInterrupt();

// The slot of card types 0 and 2 in CardBackends.
extern const SoundBackend SoundBlasterBackend;

} // namespace orv
