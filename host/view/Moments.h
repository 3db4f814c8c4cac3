// The moments a Seeker keeps: the whole state of the show and the virtual PC at chosen ticks, in
// little memory. Each moment is stored as its difference from the one before (the XOR of their
// bytes, in which runs of unchanged bytes are counted, not stored, and runs of small differences
// take half a byte each), and the VGA's second page as its difference from the first page of the
// same moment: two pictures seconds apart share little, two frames in a row much. One decoded
// state, the cursor, walks the chain of differences to whichever moment is asked for, forward
// or back, since an XOR undoes itself.
#pragma once

#include "machine/Machine.h"
#include "startup/ShowState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

class Moments {
  public:
    explicit Moments(Machine& machine) : machine_(machine) {}

    // Keeps the state of the show and the machine as they stand, as the moment at `tick`, after
    // every moment kept so far. False, with nothing kept, when memory runs out or the machine's
    // memory has been laid out anew since the first moment.
    bool Keep(uint32_t tick);
    size_t Count() const { return stored_.size(); }
    uint32_t Tick(size_t index) const { return stored_[index].tick; }
    // Puts the show and the machine back exactly as they stood at moment `index`.
    void Restore(size_t index);
    // The memory the moments take: their differences, their small parts and the cursor.
    size_t Bytes() const;

  private:
    struct Stored {
        uint32_t tick;
        std::vector<uint8_t> change;  // from the moment before, or from zero for the first
        std::vector<uint8_t> pageTwo; // the VGA's second page XOR its first
        MachineSnapshot small;        // without memory, card memory and VGA, which the cursor holds
        std::vector<size_t> spanSizes; // the layout the change was taken over
    };
    struct Span {
        uint8_t* data;
        size_t size;
    };
    // The regions a change covers, in order, within a show and machine snapshot pair.
    static std::vector<Span> ChainSpans(ShowSnapshot& show, MachineSnapshot& machine);
    static std::vector<size_t> Sizes(const std::vector<Span>& spans);
    void WalkCursorTo(size_t index);

    Machine& machine_;
    std::vector<Stored> stored_;
    ShowSnapshot cursorShow_;
    MachineSnapshot cursorMachine_;
    size_t cursor_ = 0; // the moment the cursor holds; meaningful once one is kept
};

} // namespace orv
