// A deterministic virtual PC made current for one test, with its DOS output captured.
#pragma once

#include "platform/machine/Machine.h"

#include <memory>
#include <string>

namespace orv::test {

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
