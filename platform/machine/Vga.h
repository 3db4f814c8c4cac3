// The VGA as the show programs it: four 64 KB planes behind the A0000h window, the Sequencer,
// the CRTC and the DAC (IBM VGA Technical Reference: Sequencer Map Mask 02h and Memory Mode
// 04h; CRTC Start Address 0Ch/0Dh; DAC write index 3C8h, data 3C9h, pixel mask 3C6h).
#pragma once

#include "platform/machine/PortBus.h"

#include <array>
#include <cstdint>
#include <functional>

namespace orv {

class Vga : public PortDevice {
  public:
    static constexpr uint32_t PlaneSize = 65536;

    // `startAddressLow` runs after every write of the CRTC Start Address Low register, the write
    // with which the show ends each drawn frame.
    Vga(PortBus& bus, std::function<void()> startAddressLow);

    // Video BIOS function 00h.
    void SetMode(uint8_t mode);
    uint8_t Mode() const { return mode_; }

    void Store(uint32_t offset, uint8_t value);
    void StoreSpan(uint32_t offset, const uint8_t* src, uint32_t count);
    void StoreStrided(uint32_t offset, const uint8_t* src, uint32_t stride, uint32_t count);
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

  private:
    uint8_t MapMask() const { return sequencer_[2] & 0x0F; }

    std::function<void()> startAddressLow_;
    uint8_t mode_ = 0x03;
    std::array<std::array<uint8_t, PlaneSize>, 4> planes_{};
    std::array<uint8_t, 8> sequencer_{};
    std::array<uint8_t, 0x19> crtc_{};
    uint8_t sequencerIndex_ = 0, crtcIndex_ = 0;
    std::array<uint8_t, 768> dac_{};
    uint32_t dacWrite_ = 0; // entry * 3 + component
    uint32_t dacRead_ = 0;
    uint8_t pixelMask_ = 0xFF;
};

} // namespace orv
