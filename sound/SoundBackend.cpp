#include "sound/SoundBackend.h"

#include "sound/UltraSound.h"

namespace orv {

const SoundBackend* CardBackends[3] = {nullptr, &UltraSoundBackend, nullptr};

const SoundBackend* SoundDevice = nullptr;

} // namespace orv
