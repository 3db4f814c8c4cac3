// The program's memory as a DOS extender hands it out: extended blocks anywhere, and 1 MB of
// conventional memory whose physical addresses a DMA controller can reach. Blocks live until the
// machine goes away.
#pragma once

#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

// Zero-filled bytes that cost nothing until they are touched: the pages of a large block are
// only mapped as they are used, which a memory that is mostly idle (and a fuzzer that makes one
// machine per input) is glad of.
struct FreeBytes {
    void operator()(uint8_t* bytes) const;
};
using ZeroedBytes = std::unique_ptr<uint8_t[], FreeBytes>;
// nullptr when the request cannot be met.
ZeroedBytes AllocZeroed(size_t bytes);

class Memory {
  public:
    static constexpr uint32_t ConventionalSize = 0x100000;
    static constexpr uint32_t ConventionalTop = 0xA0000; // the 640 KB line

    // `extendedLimit` bounds what all extended blocks together may take.
    explicit Memory(uint64_t extendedLimit);

    uint8_t* AllocExtended(uint32_t bytes);
    ConventionalBlock AllocConventional(uint32_t bytes);
    // Bytes from `segment` up to the end of the conventional block that holds it.
    SegmentView Segment(uint16_t segment) const;

    uint8_t* Physical(uint32_t address) { return conventional_.get() + address; }

    // The contents of every block handed out so far. A restore writes them back in place, so
    // that pointers into them stay good; blocks handed out after the snapshot keep their bytes.
    struct Snapshot {
        std::vector<std::vector<uint8_t>> extended;
        std::vector<uint8_t> conventional;
        uint64_t extendedUsed = 0;
        size_t conventionalBlocks = 0;
    };
    Snapshot Save() const;
    void Restore(const Snapshot& snapshot);
    // Hands back every block handed out after `snapshot` was taken (pointers into them go bad,
    // and the conventional memory they held reads as zero again): with Restore, the memory is
    // as it was, what was handed out included, however often it is done. The extended blocks
    // are kept and handed out again, zeroed, for requests of their size: a machine put back
    // thousands of times a second then maps no new memory for them.
    void Release(const Snapshot& snapshot);

  private:
    struct Block {
        uint32_t start, size;
    };
    uint64_t extendedLimit_;
    uint64_t extendedUsed_ = 0;
    std::vector<ZeroedBytes> extended_;
    std::vector<uint32_t> extendedSizes_;
    std::vector<ZeroedBytes> spare_; // handed back by Release
    std::vector<uint32_t> spareSizes_;
    ZeroedBytes conventional_;
    uint32_t nextFree_ = 0x10000; // below it: interrupt table, BIOS data, DOS itself
    std::vector<Block> blocks_;
};

} // namespace orv
