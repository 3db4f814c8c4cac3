// The ISA I/O space: each device registers the ports it decodes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace orv {

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t Read8(uint16_t port) = 0;
    virtual void Write8(uint16_t port, uint8_t value) = 0;
    // A 16-bit access is two byte accesses, low byte at `port` first, unless a device that
    // decodes word transfers says otherwise.
    virtual uint16_t Read16(uint16_t port);
    virtual void Write16(uint16_t port, uint16_t value);

  protected:
    friend class PortBus;
    class PortBus* bus_ = nullptr;
};

class PortBus {
  public:
    void Register(uint16_t port, PortDevice* device);
    void Register(uint16_t first, uint16_t last, PortDevice* device);
    void Unregister(uint16_t first, uint16_t last);
    // The first port that a device claimed while another already decoded it: two devices on one
    // port (a card moved onto the controllers' ports) each answer wrongly.
    std::optional<uint16_t> Overlap() const { return overlap_; }

    // Unclaimed ports read FFh, as a floating ISA bus does, and ignore writes.
    uint8_t Read8(uint16_t port);
    void Write8(uint16_t port, uint8_t value);
    uint16_t Read16(uint16_t port);
    void Write16(uint16_t port, uint16_t value);

  private:
    std::array<PortDevice*, 65536> devices_{};
    std::optional<uint16_t> overlap_;
};

} // namespace orv
