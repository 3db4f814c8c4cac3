// A hostile music module played through the Gravis UltraSound's driver on the virtual machine.
#include "fuzz/support/ModulePlay.h"
#include "sound/SoundDriver.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::fuzz::PlayOnCard(orv::UltraSoundCard, data, size);
    return 0;
}
