// One virtual machine for a whole fuzzing process, put back as it was built before every input:
// building a machine costs far more than most inputs take to run on it.
#pragma once

#include "machine/Machine.h"

namespace orv::fuzz {

class ReusedMachine {
  public:
    // `prepare` runs once on the new machine, before the state every input starts from is taken.
    template <typename Prepare>
    ReusedMachine(MachineConfig config, Prepare prepare) : machine_(std::move(config)) {
        machine_.MakeCurrent();
        prepare(machine_);
        start_ = machine_.Save();
    }
    explicit ReusedMachine(MachineConfig config)
        : ReusedMachine(std::move(config), [](Machine&) {}) {}

    // The machine as it was prepared, and current; memory handed out since is handed back.
    Machine& Fresh() {
        machine_.Restore(start_);
        machine_.memory.Release(start_.memory);
        machine_.MakeCurrent();
        return machine_;
    }

  private:
    Machine machine_;
    MachineSnapshot start_;
};

} // namespace orv::fuzz
