/*
 * Keeps a series of machine and show snapshots in little memory and brings any of them back. Each
 * moment stores its small parts whole and its large parts as a packed XOR against the moment
 * before. A single full copy of the large parts, the cursor, stands at one moment; since XOR
 * undoes itself, the same change moves it forward or back. Keep walks the cursor to the last
 * moment and then puts the new one in its place, while Restore walks it to the moment wanted and
 * lends its parts to the machine.
 */
#include "host/view/Moments.h"

#include "display/Page.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace orv {

namespace {

// A change is a series of records, one span after another: the count of unchanged bytes, then
// a run of changed bytes, its length shifted left twice over its packing: every change below 16,
// two to a byte; every change below 64 (two levels of 6 bits, two palette indices of one ramp),
// four to three bytes; or a byte each. A run goes on over gaps shorter than RunGap.
constexpr size_t RunGap = 3;
// The value goes into the low two bits of a run's header and indexes PackingLimit and PackingBits,
// so the three must agree and stay below 4.
enum Packing : uint8_t { Bytes, Nibbles, Sixes };
constexpr uint8_t PackingLimit[] = {0, 16, 64}; // 0: none

Packing PackingOf(uint8_t change) {
    return change < 16 ? Nibbles : change < 64 ? Sixes : Bytes;
}
constexpr uint32_t PackingBits[] = {8, 4, 6};

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutCount(std::vector<uint8_t>& out, size_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// Moves the caller's pointer past the count, so that reads can follow one another.
size_t TakeCount(const uint8_t*& in) {
    size_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = *in++;
        value |= static_cast<size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
}

// `before` null: the change from all zero bytes.
void Encode(const uint8_t* before, const uint8_t* after, size_t size, std::vector<uint8_t>& out) {
    const auto change = [&](size_t i) {
        return static_cast<uint8_t>(after[i] ^ (before ? before[i] : 0));
    };
    size_t at = 0;
    while (at < size) {
        size_t start = at;
        while (at < size && change(at) == 0) ++at;
        PutCount(out, at - start);
        // A span that ends unchanged has no run after its last count; Apply stops at the same
        // point.
        if (at == size) break;
        start = at;
        // The first changed byte alone picks the packing for the whole run.
        const Packing packing = PackingOf(change(at));
        const uint8_t limit = PackingLimit[packing];
        size_t end = at; // one past the last changed byte of the run
        // Changes 1 0 0 2 0 0 0 5 give a run of four: the two zeros inside are cheaper to carry
        // than a new record, while the three after it begin the next record's unchanged count.
        for (size_t gap = 0; at < size && gap < RunGap; ++at) {
            const uint8_t c = change(at);
            // A change too large for the packing closes the run: 5, 9, 40 gives two nibbles, then
            // a record with 0 unchanged bytes and the 40 in six bits.
            if (limit != 0 && c >= limit) break;
            gap = c == 0 ? gap + 1 : 0;
            if (c != 0) end = at + 1;
        }
        at = end;
        PutCount(out, (end - start) << 2 | packing);
        const uint32_t bits = PackingBits[packing];
        // Values fill each byte from its low end, so nibbles 1 and 2 become 0x21. The flush after
        // the loop makes the next record start on a whole byte.
        uint32_t buffer = 0, held = 0;
        for (size_t i = start; i < end; ++i) {
            buffer |= uint32_t{change(i)} << held;
            for (held += bits; held >= 8; held -= 8, buffer >>= 8)
                out.push_back(static_cast<uint8_t>(buffer));
        }
        if (held) out.push_back(static_cast<uint8_t>(buffer));
    }
}

// XORs one span's records from `in` into `data`; returns where the next span's begin.
const uint8_t* Apply(const uint8_t* in, uint8_t* data, size_t size) {
    size_t at = 0;
    while (at < size) {
        at += TakeCount(in);
        if (at >= size) break;
        const size_t header = TakeCount(in);
        const size_t length = header >> 2;
        uint8_t* out = data + at;
        size_t i = 0;
        switch (header & 3) {
        case Nibbles:
            for (; i + 2 <= length; i += 2, ++in) {
                out[i] ^= *in & 0x0F;
                out[i + 1] ^= *in >> 4;
            }
            if (i < length) out[i] ^= *in++ & 0x0F;
            break;
        case Sixes:
            for (; i + 4 <= length; i += 4, in += 3) {
                const uint32_t group = in[0] | in[1] << 8 | in[2] << 16;
                out[i] ^= group & 0x3F;
                out[i + 1] ^= group >> 6 & 0x3F;
                out[i + 2] ^= group >> 12 & 0x3F;
                // Only six of the 24 bits are left after this shift, so no mask is needed.
                out[i + 3] ^= group >> 18;
            }
            if (i < length) { // the last one to three, in as many bytes as they need
                uint32_t group = 0;
                // Rounded up as the encoder's final flush does: one value takes 1 byte, two take 2
                // and three take 3.
                const size_t left = length - i, bytes = (left * 6 + 7) / 8;
                for (size_t b = 0; b < bytes; ++b) group |= uint32_t{*in++} << (8 * b);
                for (size_t k = 0; k < left; ++k) out[i + k] ^= group >> (6 * k) & 0x3F;
            }
            break;
        default:
            for (; i < length; ++i) out[i] ^= *in++;
            break;
        }
        at += length;
    }
    return in;
}

// The VGA's planes each hold two pages; the second is stored apart, against the first.
constexpr size_t PagesEnd = 2 * PageSize;

uint8_t* PlaneBytes(MachineSnapshot& machine, size_t plane) {
    return machine.vga->planes_[plane].data();
}

std::vector<uint8_t> PageTwoChange(MachineSnapshot& machine) {
    std::vector<uint8_t> out;
    for (size_t plane = 0; plane < 4; ++plane) {
        const uint8_t* bytes = PlaneBytes(machine, plane);
        Encode(bytes, bytes + PageSize, PageSize, out);
    }
    out.shrink_to_fit();
    return out;
}

void RestorePageTwo(MachineSnapshot& machine, const std::vector<uint8_t>& change) {
    const uint8_t* in = change.data();
    for (size_t plane = 0; plane < 4; ++plane) {
        uint8_t* bytes = PlaneBytes(machine, plane);
        // The first page is the base the change was made against, so it must already stand at the
        // moment wanted.
        std::memcpy(bytes + PageSize, bytes, PageSize);
        in = Apply(in, bytes + PageSize, PageSize);
    }
}

// The large parts move between a moment's small snapshot and the cursor.
void SwapLargeParts(MachineSnapshot& a, MachineSnapshot& b) {
    std::swap(a.memory.extended, b.memory.extended);
    std::swap(a.memory.conventional, b.memory.conventional);
    std::swap(a.gf1.memory_, b.gf1.memory_);
    std::swap(a.vga, b.vga);
}

} // namespace

// The spans point into the two snapshots and are valid only while those buffers stay in place.
// Records carry no span marks, so encoding and applying must both see this order and these sizes.
std::vector<Moments::Span> Moments::ChainSpans(ShowSnapshot& show, MachineSnapshot& machine) {
    std::vector<Span> spans{{show.bytes.data(), show.bytes.size()}};
    for (auto& block : machine.memory.extended) spans.push_back({block.data(), block.size()});
    spans.push_back({machine.memory.conventional.data(), machine.memory.conventional.size()});
    spans.push_back({machine.gf1.memory_.data(), machine.gf1.memory_.size()});
    auto* vga = reinterpret_cast<uint8_t*>(machine.vga.get());
    // The state around the planes is compared and patched as raw bytes, so it must not hold
    // members that own memory elsewhere.
    const size_t planes = offsetof(VgaState, planes_);
    spans.push_back({vga, planes});
    for (size_t plane = 0; plane < 4; ++plane) {
        uint8_t* bytes = PlaneBytes(machine, plane);
        spans.push_back({bytes, PageSize});
        // The second page, between these two spans, is left out of the walk, so the cursor's copy
        // of it can belong to another moment until RestorePageTwo rebuilds it.
        spans.push_back({bytes + PagesEnd, Vga::PlaneSize - PagesEnd});
    }
    const size_t after = planes + sizeof(VgaState::planes_);
    spans.push_back({vga + after, sizeof(VgaState) - after});
    return spans;
}

std::vector<size_t> Moments::Sizes(const std::vector<Span>& spans) {
    std::vector<size_t> sizes;
    for (const Span& span : spans) sizes.push_back(span.size);
    return sizes;
}

// Returns false, with the moment not stored, when memory runs out or the layout differs from the
// first moment's.
bool Moments::Keep(uint32_t tick) {
    try {
        Stored moment{tick, {}, {}, machine_.Save(), {}};
        ShowSnapshot show = SaveShowState();
        std::vector<Span> spans = ChainSpans(show, moment.small);
        moment.spanSizes = Sizes(spans);
        if (stored_.empty()) {
            for (const Span& span : spans) Encode(nullptr, span.data, span.size, moment.change);
        } else {
            // Spans are paired by index, so a different size would compare bytes that do not
            // belong together.
            if (moment.spanSizes != stored_.front().spanSizes) return false;
            // A Restore may have left the cursor at an earlier moment, but the new change must be
            // against the last one stored.
            WalkCursorTo(stored_.size() - 1);
            const std::vector<Span> before = ChainSpans(cursorShow_, cursorMachine_);
            for (size_t i = 0; i < spans.size(); ++i)
                Encode(before[i].data, spans[i].data, spans[i].size, moment.change);
        }
        moment.change.shrink_to_fit();
        // Has to come before the swap below, while the new moment still owns its VGA state.
        moment.pageTwo = PageTwoChange(moment.small);
        // Room is made before the cursor is replaced, so that push_back need not grow the list
        // once that has happened.
        stored_.reserve(stored_.size() + 1);
        // The new moment's large parts become the cursor's; the old cursor's are dropped.
        cursorShow_ = std::move(show);
        SwapLargeParts(moment.small, cursorMachine_);
        moment.small.memory.extended.clear();
        moment.small.memory.conventional.clear();
        moment.small.gf1.memory_.clear();
        // clear keeps the capacity; shrinking is what asks for the memory back.
        moment.small.memory.extended.shrink_to_fit();
        moment.small.memory.conventional.shrink_to_fit();
        moment.small.gf1.memory_.shrink_to_fit();
        moment.small.vga.reset();
        cursor_ = stored_.size();
        stored_.push_back(std::move(moment));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Moving forward applies each later moment's change; moving back undoes the cursor's own.
void Moments::WalkCursorTo(size_t index) {
    const std::vector<Span> spans = ChainSpans(cursorShow_, cursorMachine_);
    const auto apply = [&](const Stored& moment) {
        const uint8_t* in = moment.change.data();
        for (const Span& span : spans) in = Apply(in, span.data, span.size);
    };
    // From 2 to 4 this applies changes 3 and 4; from 4 to 2 the next loop undoes 4, then 3. The
    // index must be that of a stored moment.
    for (; cursor_ < index; ++cursor_) apply(stored_[cursor_ + 1]);
    for (; cursor_ > index; --cursor_) apply(stored_[cursor_]);
}

void Moments::Restore(size_t index) {
    WalkCursorTo(index);
    Stored& moment = stored_[index];
    // Works on the cursor's VGA state, so it comes after the walk and before the parts are lent
    // out.
    RestorePageTwo(cursorMachine_, moment.pageTwo);
    SwapLargeParts(moment.small, cursorMachine_);
    machine_.Restore(moment.small);
    // Hands the large parts back, so that the cursor is whole again for the next walk and the
    // moment stays small.
    SwapLargeParts(moment.small, cursorMachine_);
    RestoreShowState(cursorShow_);
}

size_t Moments::Bytes() const {
    // Capacities are counted, not sizes, because they are what the vectors occupy.
    size_t bytes = cursorShow_.bytes.capacity() + cursorMachine_.memory.conventional.capacity() +
                   cursorMachine_.gf1.memory_.capacity() +
                   (cursorMachine_.vga ? sizeof(VgaState) : 0);
    for (const auto& block : cursorMachine_.memory.extended) bytes += block.capacity();
    for (const Stored& moment : stored_)
        bytes += sizeof moment + moment.change.capacity() + moment.pageTwo.capacity() +
                 moment.spanSizes.capacity() * sizeof(size_t);
    return bytes;
}

} // namespace orv
