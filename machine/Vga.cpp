#include "machine/Vga.h"

#include "machine/VgaScanout.h"
#include "platform/Hardware.h"
#include "platform/WideVectors.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {
// Register values that the BIOS programs for mode 13h (320x200, 256 colours, chain-4, every
// line doubled to 400 scanlines) and for the 80x25 text mode 03h.
constexpr std::array<uint8_t, 5> Mode13Sequencer{0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr std::array<uint8_t, 0x19> Mode13Crtc{0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                               0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x0E,
                                               0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
constexpr std::array<uint8_t, 5> Mode03Sequencer{0x03, 0x00, 0x03, 0x00, 0x02};
constexpr std::array<uint8_t, 0x19> Mode03Crtc{0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                               0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                               0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
} // namespace

Vga::Vga(PortBus& bus, Scheduler& scheduler, std::function<void()> startAddressLow)
    : scheduler_(scheduler), startAddressLow_(std::move(startAddressLow)) {
    bus.Register(VgaPorts::SequencerIndex, VgaPorts::DacData, this);
    bus.Register(VgaPorts::CrtcIndex, VgaPorts::CrtcData, this);
    SetMode(0x03);
}

Subscription Vga::OnRetrace(std::function<void()> observer) {
    Subscription subscription = retraceObservers_.Add(std::move(observer));
    if (retracesScheduled_) return subscription;
    retracesScheduled_ = true;
    // Retraces keep their place on the grid of the display's timing, whenever watching starts.
    nextRetrace_ = scheduler_.Now() * RetraceTiming::Denominator / RetraceTiming::Numerator;
    while (RetraceCycles(nextRetrace_) <= scheduler_.Now()) ++nextRetrace_;
    ScheduleRetrace();
    return subscription;
}

void Vga::ScheduleRetrace() {
    scheduler_.At(RetraceCycles(nextRetrace_), [this] { Retrace(); });
}

void Vga::Retrace() {
    ++retraces_;
    ++nextRetrace_;
    imageCurrent_ = false;
    retraceObservers_.Notify();
    ScheduleRetrace();
}

void Vga::Restore(const Snapshot& snapshot) {
    static_cast<VgaState&>(*this) = snapshot;
    imageCurrent_ = false;
}

const uint8_t* Vga::RetraceImage() {
    if (!imageCurrent_) {
        image_.resize(ScreenBytes);
        ScanOut(*this, image_.data());
        imageCurrent_ = true;
    }
    return image_.data();
}

void Vga::SetMode(uint8_t mode) {
    mode_ = mode & 0x7F;
    bool graphics = mode_ == 0x13;
    std::copy_n((graphics ? Mode13Sequencer : Mode03Sequencer).begin(), 5, sequencer_.begin());
    crtc_ = graphics ? Mode13Crtc : Mode03Crtc;
    pixelMask_ = 0xFF;
    // Bit 7 of the mode number asks the BIOS to keep video memory.
    if (!(mode & 0x80))
        for (auto& plane : planes_) plane.fill(0);
}

void Vga::Store(uint32_t offset, uint8_t value) {
    offset &= PlaneSize - 1;
    uint8_t mask = MapMask();
    for (size_t p = 0; p < 4; ++p)
        if (mask & (1 << p)) planes_[p][offset] = value;
}

void Vga::StoreSpan(uint32_t offset, const uint8_t* src, uint32_t count) {
    offset &= PlaneSize - 1;
    if (offset + count > PlaneSize) {
        StoreStrided(offset, src, 1, count); // wraps within the plane
        return;
    }
    uint8_t mask = MapMask();
    for (size_t p = 0; p < 4; ++p)
        if (mask & (1 << p)) std::memcpy(planes_[p].data() + offset, src, count);
}

void Vga::StoreStrided(uint32_t offset, const uint8_t* src, uint32_t stride, uint32_t count) {
    uint8_t mask = MapMask();
    for (size_t p = 0; p < 4; ++p) {
        if (!(mask & (1 << p))) continue;
        uint8_t* plane = planes_[p].data();
        for (uint32_t i = 0; i < count; ++i)
            plane[(offset + i) & (PlaneSize - 1)] = src[i * stride];
    }
}

namespace {
// Walks the rows of a StoreRows call in the planes the Map Mask enables, handing `store` each
// stretch that lies whole in a plane: a row that runs past the end of the plane goes on at its
// start, as the card's address counter wraps.
template <typename StoreStretch>
void ForEachRowStretch(std::array<std::array<uint8_t, Vga::PlaneSize>, 4>& planes, uint8_t mask,
                       uint32_t offset, const uint8_t* src, uint32_t count, uint32_t rows,
                       uint32_t stride, StoreStretch store) {
    // The planes are apart, so a plane's rows can all be stored before the next plane's.
    for (size_t p = 0; p < 4; ++p) {
        if (!(mask & (1 << p))) continue;
        uint8_t* plane = planes[p].data();
        for (uint32_t r = 0; r < rows; ++r) {
            uint32_t at = (offset + r * stride) & (Vga::PlaneSize - 1);
            const uint8_t* from = src + r * count;
            for (uint32_t left = count; left > 0; at = 0) {
                const uint32_t n = std::min(left, Vga::PlaneSize - at);
                store(plane + at, from, n);
                from += n;
                left -= n;
            }
        }
    }
}

// to[i] = from[i] for the bytes of `from` that are not `skip`: every byte is rewritten, the
// skipped ones with what they held, a select a vector at a time where storing only the others
// would branch on every byte.
ORV_WIDE_VECTORS void StoreExcept(uint8_t* to, const uint8_t* from, uint32_t n, uint8_t skip) {
    for (uint32_t i = 0; i < n; ++i) to[i] = from[i] != skip ? from[i] : to[i];
}

} // namespace

void Vga::StoreRows(uint32_t offset, const uint8_t* src, uint32_t count, uint32_t rows,
                    uint32_t stride) {
    ForEachRowStretch(
        planes_, MapMask(), offset, src, count, rows, stride,
        [](uint8_t* to, const uint8_t* from, uint32_t n) { std::memcpy(to, from, n); });
}

void Vga::StoreRowsExcept(uint32_t offset, const uint8_t* src, uint32_t count, uint32_t rows,
                          uint32_t stride, uint8_t skip) {
    ForEachRowStretch(
        planes_, MapMask(), offset, src, count, rows, stride,
        [skip](uint8_t* to, const uint8_t* from, uint32_t n) { StoreExcept(to, from, n, skip); });
}

void Vga::Fill(uint32_t offset, uint8_t value, uint32_t count) {
    uint8_t mask = MapMask();
    for (size_t p = 0; p < 4; ++p) {
        if (!(mask & (1 << p))) continue;
        for (uint32_t i = 0; i < count; ++i) planes_[p][(offset + i) & (PlaneSize - 1)] = value;
    }
}

uint8_t Vga::Read8(uint16_t port) {
    switch (port) {
    case VgaPorts::SequencerIndex:
        return sequencerIndex_;
    case VgaPorts::SequencerData:
        return sequencer_[sequencerIndex_ & 7];
    case VgaPorts::DacPixelMask:
        return pixelMask_;
    case VgaPorts::DacWriteIndex:
        return static_cast<uint8_t>(dacWrite_ / 3);
    case VgaPorts::DacData: {
        uint8_t value = dac_[dacRead_];
        dacRead_ = (dacRead_ + 1) % dac_.size();
        return value;
    }
    case VgaPorts::CrtcIndex:
        return crtcIndex_;
    case VgaPorts::CrtcData:
        return Crtc(crtcIndex_);
    default:
        return 0xFF;
    }
}

void Vga::Write8(uint16_t port, uint8_t value) {
    switch (port) {
    case VgaPorts::SequencerIndex:
        sequencerIndex_ = value;
        break;
    case VgaPorts::SequencerData:
        sequencer_[sequencerIndex_ & 7] = value;
        break;
    case VgaPorts::DacPixelMask:
        pixelMask_ = value;
        break;
    case VgaPorts::DacReadIndex:
        dacRead_ = value * 3u;
        break;
    case VgaPorts::DacWriteIndex:
        dacWrite_ = value * 3u;
        break;
    case VgaPorts::DacData:
        dac_[dacWrite_] = value & 0x3F;
        dacWrite_ = (dacWrite_ + 1) % dac_.size();
        break;
    case VgaPorts::CrtcIndex:
        crtcIndex_ = value;
        break;
    case VgaPorts::CrtcData:
        if (crtcIndex_ < crtc_.size()) crtc_[crtcIndex_] = value;
        if (crtcIndex_ == 0x0D) startAddressLow_();
        break;
    default:
        break;
    }
}

} // namespace orv
