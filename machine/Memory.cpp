#include "machine/Memory.h"

#include <new>

namespace orv {

Memory::Memory(uint64_t extendedLimit)
    : extendedLimit_(extendedLimit), conventional_(new uint8_t[ConventionalSize]()) {}

uint8_t* Memory::AllocExtended(uint32_t bytes) {
    if (extendedUsed_ + bytes > extendedLimit_) return nullptr;
    auto block = std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes ? bytes : 1]());
    if (!block) return nullptr;
    extendedUsed_ += bytes;
    extended_.push_back(std::move(block));
    return extended_.back().get();
}

ConventionalBlock Memory::AllocConventional(uint32_t bytes) {
    uint32_t size = (bytes + 15) & ~15u;
    if (bytes == 0 || size > ConventionalTop - nextFree_) return {};
    ConventionalBlock block{Physical(nextFree_), nextFree_, static_cast<uint16_t>(nextFree_ >> 4)};
    blocks_.push_back({nextFree_, size});
    nextFree_ += size;
    return block;
}

SegmentView Memory::Segment(uint16_t segment) const {
    uint32_t address = static_cast<uint32_t>(segment) << 4;
    for (const Block& b : blocks_)
        if (address >= b.start && address < b.start + b.size)
            return {conventional_.get() + address, b.start + b.size - address};
    return {};
}

} // namespace orv
