// The sound driver's global record: what SoundInit was told and what SoundStart saved.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

namespace orv {

struct SoundDriverRecord {
    uint8_t cardType = 0; // bits 0-5 of the card byte
    bool stereo = false;  // card byte bit 7 once seen; never cleared
    bool started = false;
    uint16_t basePort = 0x210;
    uint8_t irq = 7;
    IrqHandler handler = nullptr;      // chosen by SoundInit, installed by SoundStart
    IrqHandler savedHandler = nullptr; // the IRQ's handler before SoundStart
    uint32_t savedVector = 0;          // the IRQ's real-mode vector before SoundStart
};

extern SoundDriverRecord SoundDriverState;

// Frames per second of the software mixer.
extern uint16_t MixRate;
// Sound Blaster output gain.
extern uint8_t Amplification;
// Scale 0-64 applied to every channel volume.
extern uint8_t MasterVolume;

} // namespace orv
