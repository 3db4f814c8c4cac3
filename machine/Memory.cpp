/*
 * Hands out zeroed extended blocks from the heap and conventional blocks cut in rising order from
 * one array, and puts both back to a snapshot. The block and size vectors run in parallel, so an
 * index must mean the same block in both. Release and Restore rely on new blocks being appended,
 * which keeps those of a snapshot at the front.
 */
#include "machine/Memory.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

namespace orv {

void FreeBytes::operator()(uint8_t* bytes) const {
    std::free(bytes);
}

ZeroedBytes AllocZeroed(size_t bytes) {
    // calloc may return null for zero bytes; asking for at least one keeps null as the sign of
    // failure.
    return ZeroedBytes(static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1)));
}

Memory::Memory(uint64_t extendedLimit)
    : extendedLimit_(extendedLimit), conventional_(AllocZeroed(ConventionalSize)) {
    if (!conventional_) throw std::bad_alloc();
}

uint8_t* Memory::AllocExtended(uint32_t bytes) {
    // The sum is 64 bits wide, so a large request cannot wrap past the limit.
    if (extendedUsed_ + bytes > extendedLimit_) return nullptr;
    ZeroedBytes block;
    // Only an exact size matches, so a larger spare block is never cut down.
    const auto spare = std::find(spareSizes_.begin(), spareSizes_.end(), bytes);
    if (spare != spareSizes_.end()) {
        const auto at = spare - spareSizes_.begin();
        block = std::move(spare_[at]);
        spare_.erase(spare_.begin() + at);
        spareSizes_.erase(spare);
        // A spare block still holds its old bytes, while a new one comes zeroed from calloc.
        std::fill_n(block.get(), bytes, 0);
    } else {
        block = AllocZeroed(bytes);
    }
    if (!block) return nullptr;
    extendedUsed_ += bytes;
    extended_.push_back(std::move(block));
    extendedSizes_.push_back(bytes);
    return extended_.back().get();
}

ConventionalBlock Memory::AllocConventional(uint32_t bytes) {
    // Rounded up to 16 bytes so that each block starts on a segment: 100 bytes take 112, and a
    // block at 10000h is followed by one at 10070h, segment 1007h.
    uint32_t size = (bytes + 15) & ~15u;
    if (bytes == 0 || size > ConventionalTop - nextFree_) return {};
    ConventionalBlock block{Physical(nextFree_), nextFree_, static_cast<uint16_t>(nextFree_ >> 4)};
    blocks_.push_back({nextFree_, size});
    nextFree_ += size;
    return block;
}

Memory::Snapshot Memory::Save() const {
    Snapshot snapshot;
    for (size_t b = 0; b < extended_.size(); ++b)
        snapshot.extended.emplace_back(extended_[b].get(), extended_[b].get() + extendedSizes_[b]);
    // Up to the end of the last block handed out: the rest has never been written.
    snapshot.conventional.assign(conventional_.get(), conventional_.get() + nextFree_);
    snapshot.extendedUsed = extendedUsed_;
    snapshot.conventionalBlocks = blocks_.size();
    return snapshot;
}

void Memory::Release(const Snapshot& snapshot) {
    const size_t extendedBlocks = snapshot.extended.size();
    if (extended_.size() > extendedBlocks) {
        // Moved out before the resize, which would otherwise free them.
        std::move(extended_.begin() + extendedBlocks, extended_.end(), std::back_inserter(spare_));
        spareSizes_.insert(spareSizes_.end(), extendedSizes_.begin() + extendedBlocks,
                           extendedSizes_.end());
        extended_.resize(extendedBlocks);
        extendedSizes_.resize(extendedBlocks);
        extendedUsed_ = snapshot.extendedUsed;
    }
    // The saved copy starts at address 0, so its length is the nextFree_ of that moment.
    const auto oldFree = static_cast<uint32_t>(snapshot.conventional.size());
    if (nextFree_ > oldFree) {
        // AllocConventional does not clear what it hands out, so the bytes are zeroed here.
        std::fill(conventional_.get() + oldFree, conventional_.get() + nextFree_, 0);
        nextFree_ = oldFree;
        blocks_.resize(snapshot.conventionalBlocks);
    }
}

void Memory::Restore(const Snapshot& snapshot) {
    for (size_t b = 0; b < snapshot.extended.size() && b < extended_.size(); ++b)
        std::copy(snapshot.extended[b].begin(), snapshot.extended[b].end(), extended_[b].get());
    std::copy(snapshot.conventional.begin(), snapshot.conventional.end(), conventional_.get());
}

// With a 112-byte block at 10000h, segment 1002h gives the 80 bytes from 10020h on. An address in
// no block gives an empty view.
SegmentView Memory::Segment(uint16_t segment) const {
    uint32_t address = static_cast<uint32_t>(segment) << 4;
    for (const Block& b : blocks_)
        if (address >= b.start && address < b.start + b.size)
            return {conventional_.get() + address, b.start + b.size - address};
    return {};
}

} // namespace orv
