// What the show asks of DOS: string output and key input on the text screen, and the program
// segment prefix with its environment block.
#pragma once

#include "machine/Memory.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

class Dos {
  public:
    using Output = std::function<void(std::string_view)>;
    // Returns the next key from the person at the terminal, or -1 when none will come.
    using KeySource = std::function<int()>;

    // Lays out the PSP and an environment block holding `environment` ("NAME=value" strings).
    Dos(Memory& memory, const std::vector<std::string>& environment, Output output, KeySource keys);

    void PrintString(const char* text);
    // Keys typed in advance come first, then the key source. -1: no key will ever come.
    int ReadKey();
    void TypeAhead(std::string_view keys) { typed_.insert(typed_.end(), keys.begin(), keys.end()); }

    uint16_t PspWord(uint16_t offset) const;
    // Lays out a new environment block holding `environment` and points the PSP at it, as a
    // program started with that environment would find it. The old block stays where it was.
    void SetEnvironment(Memory& memory, const std::vector<std::string>& environment);

    // The keys typed ahead and not yet read.
    using Snapshot = std::deque<char>;
    Snapshot Save() const { return typed_; }
    void Restore(const Snapshot& snapshot) { typed_ = snapshot; }

  private:
    Output output_;
    KeySource keys_;
    std::deque<char> typed_;
    ConventionalBlock psp_;
};

} // namespace orv
