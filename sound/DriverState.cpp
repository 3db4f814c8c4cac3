/*
 * Defines the sound driver's shared record and its default mixing settings.
 */
#include "sound/DriverState.h"

namespace orv {

SoundDriverRecord SoundDriverState;

uint16_t MixRate = 22222;
uint8_t Amplification = 48;
uint8_t MasterVolume = 64;

} // namespace orv
