// One wavetable voice of the GF1, held in the chip's own register formats (UltraSound SDK,
// "voice-specific registers"): addresses are 20.9 fixed point (a byte address in card memory and
// a 9-bit fraction), the frequency control adds its bits 15-1 to the address at every output
// frame, the volume is the 12-bit logarithmic value of bits 15-4 of the current-volume register,
// and the ramp engine moves it toward the ramp start or end at the rate register's pace.
// Modelled: forward 8-bit play, one-shot and loop ends, the ramp up and down. Not modelled (the
// show never asks for them): 16-bit data, backward and bidirectional play and their interrupts.
#pragma once

#include "platform/Hardware.h"

#include <cstdint>

namespace orv {

inline constexpr uint32_t Gf1MemorySize = 1u << 20;
inline constexpr uint32_t Gf1MemoryMask = Gf1MemorySize - 1;
inline constexpr uint32_t Gf1AddressMask = (Gf1MemorySize << 9) - 1; // 20.9 fixed point

struct Gf1Voice {
    uint8_t control = GusControl::Stopped | GusControl::Stop;
    uint16_t frequency = 0;
    uint32_t loopStart = 0; // 20.9
    uint32_t loopEnd = 0;   // 20.9; the end of play when the voice does not loop
    uint32_t address = 0;   // 20.9
    uint8_t rampRate = 0;   // bits 7-6: update every 1, 8, 64 or 512 frames; bits 5-0: step
    uint8_t rampStart = 0;  // the top 8 of the 12 volume bits
    uint8_t rampEnd = 0;
    uint8_t rampControl = GusControl::Stopped | GusControl::Stop;
    uint16_t volume = 0; // 12 bits
    uint8_t pan = 7;     // 0 left .. 15 right
    uint16_t rampWait = 0;

    bool Playing() const { return (control & (GusControl::Stopped | GusControl::Stop)) == 0; }
    bool Ramping() const { return (rampControl & (GusControl::Stopped | GusControl::Stop)) == 0; }

    // Starts or stops the ramp as a write to register 0Dh does.
    void SetRampControl(uint8_t value);

    // Whether Render would neither add to the mix nor move the voice on.
    bool Idle() const { return !Playing() && !Ramping(); }

    // Adds `frames` frames of this voice, before panning, to `sum` and moves the voice and its
    // ramp on by as many frames. Panning is left to the caller: the voices of one pan position
    // share a sum, which is weighted by 15 - pan to the left and pan to the right once.
    void Render(const uint8_t* memory, int32_t* sum, uint32_t frames);

  private:
    void StepAddress();
    void StepRamp();
};

// Linear gain of a 12-bit volume in units of 2^-24: a 4-bit exponent over an 8-bit mantissa, so
// that every 256 steps double it (about 0.0235 dB a step).
uint32_t Gf1VolumeGain(uint16_t volume);

} // namespace orv
