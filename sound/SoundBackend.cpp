#include "sound/SoundBackend.h"

namespace orv {

const SoundBackend* CardBackends[3] = {nullptr, nullptr, nullptr};

const SoundBackend* SoundDevice = nullptr;

} // namespace orv
