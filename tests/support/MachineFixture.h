// A deterministic virtual PC made current for one test, with its DOS output captured.
#pragma once

#include "machine/Machine.h"

#include <memory>
#include <string>

namespace orv::test {

// A machine set up to run the whole show silently: the built program and resource file stand in
// for the show's two files, and the sound card menu is answered "no sound".
inline MachineConfig ShowConfig() {
    MachineConfig config;
    config.fileFallbacks["orv.exe"] = {ORV_BINARY_DIR "/orv"};
    config.fileFallbacks["kalimbra.ns"] = {ORV_BINARY_DIR "/kalimbra.ns"};
    config.keys = [] { return 'q'; };
    return config;
}

struct TestMachine {
    std::string output;
    std::unique_ptr<Machine> machine;

    explicit TestMachine(MachineConfig config = {}) {
        if (!config.output) config.output = [this](std::string_view text) { output += text; };
        if (!config.keys) config.keys = [] { return -1; };
        machine = std::make_unique<Machine>(std::move(config));
        machine->MakeCurrent();
    }
    Machine* operator->() { return machine.get(); }
};

} // namespace orv::test
