// The VGA as the show programs it: four 64 KB planes behind the A0000h window, the Sequencer,
// the CRTC and the DAC (IBM VGA Technical Reference: Sequencer Map Mask 02h and Memory Mode
// 04h; CRTC Start Address 0Ch/0Dh; DAC write index 3C8h, data 3C9h, pixel mask 3C6h), and the
// vertical retrace at which the monitor starts each picture.
#pragma once

#include "machine/Observers.h"
#include "machine/PortBus.h"
#include "machine/Scheduler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

namespace orv {

// The 400-line timing of modes 13h and 03h: a 25.175 MHz dot clock, 800 dots a line and 449
// lines a frame, 70.086 frames a second. Retrace n falls at RetraceCycles(n) in PIT cycles.
namespace RetraceTiming {
inline constexpr uint64_t DotClockHz = 25175000;
inline constexpr uint64_t DotsPerFrame = 800 * 449;
inline constexpr uint64_t Divisor = std::gcd(PitHz * DotsPerFrame, DotClockHz);
inline constexpr uint64_t Numerator = PitHz * DotsPerFrame / Divisor;
inline constexpr uint64_t Denominator = DotClockHz / Divisor;
// Retraces a second as a reduced fraction, for files that store the frame rate.
inline constexpr uint64_t RateNumerator = DotClockHz / std::gcd(DotClockHz, DotsPerFrame);
inline constexpr uint64_t RateDenominator = DotsPerFrame / std::gcd(DotClockHz, DotsPerFrame);
} // namespace RetraceTiming

constexpr uint64_t RetraceCycles(uint64_t n) {
    return n * RetraceTiming::Numerator / RetraceTiming::Denominator;
}

// What a snapshot of the card holds: video memory, registers, DAC and the retrace count.
struct VgaState {
    uint64_t nextRetrace_ = 0; // index n of the retrace that is scheduled
    uint64_t retraces_ = 0;
    uint8_t mode_ = 0x03;
    std::array<std::array<uint8_t, 65536>, 4> planes_{};
    std::array<uint8_t, 8> sequencer_{};
    std::array<uint8_t, 0x19> crtc_{};
    uint8_t sequencerIndex_ = 0, crtcIndex_ = 0;
    std::array<uint8_t, 768> dac_{};
    uint32_t dacWrite_ = 0; // entry * 3 + component
    uint32_t dacRead_ = 0;
    uint8_t pixelMask_ = 0xFF;
};

class Vga : public PortDevice, private VgaState {
  public:
    static constexpr uint32_t PlaneSize = 65536;

    // `startAddressLow` runs after every write of the CRTC Start Address Low register, the write
    // with which the show ends each drawn frame.
    Vga(PortBus& bus, Scheduler& scheduler, std::function<void()> startAddressLow);

    // Runs at every vertical retrace from now on, while the Subscription lasts. Retraces are
    // scheduled from the first observer on, so a run that nobody watches pays nothing for them.
    Subscription OnRetrace(std::function<void()> observer);
    // Retraces since the first observer was added.
    uint64_t Retraces() const { return retraces_; }
    // The picture the monitor shows from the latest retrace on (ScanOut, ScreenBytes). Made when
    // first asked for and kept until the next retrace: ask from a retrace observer.
    const uint8_t* RetraceImage();

    // Video BIOS function 00h.
    void SetMode(uint8_t mode);
    uint8_t Mode() const { return mode_; }

    void Store(uint32_t offset, uint8_t value);
    void StoreSpan(uint32_t offset, const uint8_t* src, uint32_t count);
    void StoreStrided(uint32_t offset, const uint8_t* src, uint32_t stride, uint32_t count);
    // `rows` spans of `count` bytes, one after another in src, at offset, offset + stride, ...
    void StoreRows(uint32_t offset, const uint8_t* src, uint32_t count, uint32_t rows,
                   uint32_t stride);
    // As StoreRows, leaving the bytes of the planes where src holds `skip`.
    void StoreRowsExcept(uint32_t offset, const uint8_t* src, uint32_t count, uint32_t rows,
                         uint32_t stride, uint8_t skip);
    void Fill(uint32_t offset, uint8_t value, uint32_t count);

    const uint8_t* Plane(int plane) const { return planes_[static_cast<size_t>(plane)].data(); }
    uint8_t Sequencer(uint8_t index) const { return sequencer_[index & 7]; }
    uint8_t Crtc(uint8_t index) const { return crtc_[index % crtc_.size()]; }
    uint16_t StartAddress() const { return static_cast<uint16_t>(crtc_[0x0C] << 8 | crtc_[0x0D]); }
    uint8_t PixelMask() const { return pixelMask_; }
    // 256 entries of three 6-bit components.
    const uint8_t* Dac() const { return dac_.data(); }

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

    // Retraces stay scheduled as they were when the snapshot was taken: take and restore it with
    // the same watchers.
    using Snapshot = VgaState;
    Snapshot Save() const { return *this; }
    void Restore(const Snapshot& snapshot);

  private:
    uint8_t MapMask() const { return sequencer_[2] & 0x0F; }
    void ScheduleRetrace();
    void Retrace();

    Scheduler& scheduler_;
    std::function<void()> startAddressLow_;
    ObserverList retraceObservers_;
    bool retracesScheduled_ = false;
    std::vector<uint8_t> image_;
    bool imageCurrent_ = false;
};

} // namespace orv
