/*
 * Routes port accesses through a table with one device pointer per port. A 16-bit access goes
 * whole to the device at the lower port; the PortDevice defaults split it into two bus accesses,
 * so the high byte reaches whichever device owns the next port.
 */
#include "machine/PortBus.h"

namespace orv {

uint16_t PortDevice::Read16(uint16_t port) {
    uint16_t low = bus_->Read8(port);
    return static_cast<uint16_t>(low | (bus_->Read8(static_cast<uint16_t>(port + 1)) << 8));
}

void PortDevice::Write16(uint16_t port, uint16_t value) {
    bus_->Write8(port, static_cast<uint8_t>(value));
    bus_->Write8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void PortBus::Register(uint16_t port, PortDevice* device) {
    // Only the first clash is recorded, and the newcomer still takes the port.
    if (devices_[port] != nullptr && devices_[port] != device && !overlap_) overlap_ = port;
    devices_[port] = device;
    device->bus_ = this;
}

void PortBus::Register(uint16_t first, uint16_t last, PortDevice* device) {
    // The 32-bit counter lets a range end at FFFFh, where a 16-bit one would wrap and loop
    // forever.
    for (uint32_t p = first; p <= last; ++p) Register(static_cast<uint16_t>(p), device);
}

void PortBus::Unregister(uint16_t first, uint16_t last) {
    for (uint32_t p = first; p <= last; ++p) devices_[p] = nullptr;
}

uint8_t PortBus::Read8(uint16_t port) {
    PortDevice* d = devices_[port];
    return d ? d->Read8(port) : 0xFF;
}

void PortBus::Write8(uint16_t port, uint8_t value) {
    if (PortDevice* d = devices_[port]) d->Write8(port, value);
}

uint16_t PortBus::Read16(uint16_t port) {
    if (PortDevice* d = devices_[port]) return d->Read16(port);
    // The next port may still be claimed: if it reads 12h, the result is 12FFh.
    return static_cast<uint16_t>(0xFF | Read8(static_cast<uint16_t>(port + 1)) << 8);
}

void PortBus::Write16(uint16_t port, uint16_t value) {
    if (PortDevice* d = devices_[port]) {
        d->Write16(port, value);
        return;
    }
    Write8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

} // namespace orv
