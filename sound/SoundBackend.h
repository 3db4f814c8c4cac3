// What an output device adds to the sound driver and the player. The driver and the sequencer do
// the device-independent work; each card unit fills one SoundBackend and takes its slot in
// CardBackends. A null entry means the device has nothing to do at that point.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

namespace orv {

struct SoundBackend {
    // ---- Driver functions (the driver record's card type, stereo flag, port and IRQ are set) ----

    // SoundInit's device set-up with the rate index; false when the card cannot be used.
    bool (*init)(uint8_t rateIndex) = nullptr;
    // The interrupt handler that SoundStart installs on the card's IRQ.
    IrqHandler handler = nullptr;
    // End of SoundLoadModule, after the song position is set (sample upload, voice pans).
    void (*load)() = nullptr;
    // SoundStart after the first row and the pacing reset, before the handler is installed.
    void (*prime)() = nullptr;
    // SoundStart once the handler is installed and the IRQ unmasked.
    void (*startOutput)() = nullptr;
    // SoundStop before the interrupt vectors are restored.
    void (*stopOutput)() = nullptr;
    // SoundService while started.
    void (*service)() = nullptr;
    // SoundSetAmplify after Amplification has been stored.
    void (*amplify)() = nullptr;

    // ---- Player events ----

    // After each row's parse and vibrato end: carry out ChannelState.VoiceUpdate.
    void (*afterRow)() = nullptr;
    // Pitch change of a playing channel; when null the player computes the mixer step instead.
    void (*updatePitch)(uint8_t channel, uint32_t period) = nullptr;
    // The channel's volume changed during the row.
    void (*volumeChanged)(uint8_t channel) = nullptr;
    // A portamento ran past the period range and stopped the channel.
    void (*channelStopped)(uint8_t channel) = nullptr;
    // Note cut (SC) came due.
    void (*noteCut)(uint8_t channel) = nullptr;
    // Retrigger (Q) restarted the sample from ChannelState.position.
    void (*retriggered)(uint8_t channel) = nullptr;
    // Note delay (SD) came due: start the note parsed with the row.
    void (*delayedStart)(uint8_t channel) = nullptr;
    // Effect T changed TickRate.
    void (*tempoChanged)() = nullptr;
};

// Card types 0 (Sound Blaster), 1 (Gravis UltraSound), 2 (Sound Blaster Pro); a null slot is a
// card this build cannot drive, and SoundInit fails for it.
extern const SoundBackend* CardBackends[3];

// The device SoundInit chose; null when no sound plays.
extern const SoundBackend* SoundDevice;

} // namespace orv
