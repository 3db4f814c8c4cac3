// A hostile music module played through the Sound Blaster Pro in stereo's driver on the virtual
// machine.
#include "fuzz/support/ModulePlay.h"
#include "sound/SoundDriver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::fuzz::PlayOnCard(static_cast<uint8_t>(orv::SoundBlasterProCard | orv::StereoRequest), data,
                          size);
    return 0;
}
