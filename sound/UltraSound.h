// The Gravis UltraSound back end of the sound driver. The loader copies every sample into card
// memory once (GusUpload.h); each module channel then plays on the GF1 voice of the same number,
// programmed by the sequencer as it goes; the card's timer 1 paces the music, its interrupt
// running one sequencer tick on every second interrupt. The processor mixes nothing.
#pragma once

#include "platform/Hardware.h"
#include "sound/SoundBackend.h"

#include <array>
#include <cstdint>

namespace orv {

// The current-volume register value for channel volume 0-64.
extern const std::array<uint16_t, 65> GusVolumeTable;
// Inverted by every timer interrupt; the sequencer ticks when it has become 1.
extern uint8_t GusIrqParity;

inline constexpr uint16_t GusCutVolume = 0x4E20;  // where a note cut (SC) fades to
inline constexpr uint8_t GusSixteenVoices = 0xCF; // active-voice register value
inline constexpr uint8_t GusRampRate = 0x3F;
inline constexpr uint8_t GusVoiceStop =
    GusControl::Stopped | GusControl::Stop;                  // voice and ramp control: stop
inline constexpr uint8_t GusRampDown = GusControl::RampDown; // ramp control: toward the ramp start
inline constexpr uint8_t GusTimer1Enable = 4;                // timer control register 45h
inline constexpr uint8_t GusTimer1Status = 4;                // interrupt status port bit
inline constexpr uint16_t GusFirstTickRate = 50; // the timer's rate while the card is set up

// ---- Voice operations (each selects the voice first) ----

// Frequency control 371882 div period; nothing for period 0.
void GusSetFrequency(uint8_t voice, uint32_t period);
void GusSetPan(uint8_t voice, uint8_t pan);
// Glides the voice's volume to `target` at ramp rate 3Fh; nothing when both share a high byte.
void GusRampVolume(uint8_t voice, uint16_t target);
void GusStopVoice(uint8_t voice);
// Points the voice at instrument k's sample, `position` bytes in, and lets it play.
void GusStartVoice(uint8_t voice, uint8_t k, uint32_t position);
// Ramps the channel's voice to the table value of its volume scaled by MasterVolume.
void GusSetCardVolume(uint8_t channel);

// ---- The card ----

// Resets the GF1 and leaves 16 voices stopped at the lowest volume, the timer off.
void GusReset();
// SoundInit for card type 1 (the rate index is not used). Never fails: the card is not probed.
bool GusInit(uint8_t rateIndex);
// Starts timer 1 so that every second interrupt falls 1 / rate seconds apart, unmasks the IRQ
// and enables interrupts.
void GusStartTimer(uint32_t rate);
void GusAcknowledgeTimer();
// The card's interrupt handler.
void GusTimerHandler();
// After each row: fade, stop, re-point and fade up the voices of the channels whose
// VoiceUpdate asks for it.
void GusUpdateVoices();
// SoundStop for card type 1: timer interrupts off, card reset.
void GusStop();

extern const SoundBackend UltraSoundBackend;

} // namespace orv
