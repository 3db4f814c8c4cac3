/*
 * Gives each card type its back end; both Sound Blaster types share one, which branches on
 * cardType.
 */
#include "sound/SoundBackend.h"

#include "sound/SoundBlasterDriver.h"
#include "sound/UltraSound.h"

namespace orv {

const SoundBackend* CardBackends[3] = {&SoundBlasterBackend, &UltraSoundBackend,
                                       &SoundBlasterBackend};

const SoundBackend* SoundDevice = nullptr;

} // namespace orv
