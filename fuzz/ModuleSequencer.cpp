// A hostile music module played by the sequencer alone, far longer than a pattern has rows, so
// that breaks, loops and order wraps are reached.
#include "fuzz/support/ModulePlay.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::fuzz::PlaySequencer(data, size, 1500);
    return 0;
}
