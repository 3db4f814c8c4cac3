#include "machine/Gf1Voice.h"

#include <algorithm>
#include <array>

namespace orv {

namespace {

constexpr std::array<uint32_t, 4096> MakeVolumeGains() {
    std::array<uint32_t, 4096> gains{};
    for (uint32_t v = 0; v < gains.size(); ++v) gains[v] = (256 + (v & 255)) << (v >> 8);
    return gains;
}
constexpr std::array<uint32_t, 4096> VolumeGains = MakeVolumeGains();

// Frames between two ramp updates for the rate register's bits 7-6.
constexpr uint16_t RampInterval[4] = {1, 8, 64, 512};

} // namespace

uint32_t Gf1VolumeGain(uint16_t volume) {
    return VolumeGains[volume & 0xFFF];
}

void Gf1Voice::SetRampControl(uint8_t value) {
    bool wasRamping = Ramping();
    rampControl = value;
    if (Ramping() && !wasRamping) rampWait = 0; // the first step comes with the next frame
}

void Gf1Voice::StepAddress() {
    address = (address + (frequency >> 1)) & Gf1AddressMask;
    if (address < loopEnd) return;
    if (!(control & GusControl::LoopOn)) {
        control |= GusControl::Stopped;
    } else if (loopEnd > loopStart) {
        address = loopStart + (address - loopEnd) % (loopEnd - loopStart);
    } else {
        address = loopStart; // an empty or inverted loop holds the voice at its start
    }
}

void Gf1Voice::StepRamp() {
    if (rampWait) {
        --rampWait;
        return;
    }
    rampWait = static_cast<uint16_t>(RampInterval[rampRate >> 6] - 1);
    uint16_t step = rampRate & 63;
    if (rampControl & GusControl::RampDown) {
        uint16_t floor = static_cast<uint16_t>(rampStart << 4);
        if (volume <= floor + step) {
            volume = floor;
            rampControl |= GusControl::Stopped;
        } else {
            volume = static_cast<uint16_t>(volume - step);
        }
    } else {
        uint16_t ceiling = static_cast<uint16_t>(rampEnd << 4);
        if (volume + step >= ceiling) {
            volume = ceiling;
            rampControl |= GusControl::Stopped;
        } else {
            volume = static_cast<uint16_t>(volume + step);
        }
    }
}

void Gf1Voice::Render(const uint8_t* memory, int32_t* sum, uint32_t frames) {
    // The address and gain are passed in rather than read from the voice: the sum is of a type
    // that may alias the voice's fields, so that every store to it would reload them.
    const auto mixFrame = [=](uint32_t i, uint32_t position, uint32_t gain) { // position: 20.9
        // The chip interpolates between the byte at the address and the next one.
        const uint32_t at = position >> 9;
        const int32_t s0 = static_cast<int8_t>(memory[at]);
        const int32_t s1 = static_cast<int8_t>(memory[(at + 1) & Gf1MemoryMask]);
        const int32_t sample = s0 * 256 + (((s1 - s0) * static_cast<int32_t>(position & 511)) >> 1);
        const auto out = static_cast<int32_t>(static_cast<int64_t>(sample) * gain >> 24);
        sum[i] += out;
    };
    for (uint32_t i = 0; i < frames;) {
        if (!Ramping()) {
            if (!Playing()) return; // nothing moves for the rest of the call
            // At a steady volume, the frames whose step stays short of the loop end are only a
            // sample and an add each.
            const uint32_t step = frequency >> 1;
            uint32_t straight = frames - i;
            if (address >= loopEnd) {
                straight = 0;
            } else if (step > 0) {
                straight = std::min(straight, (loopEnd - address - 1) / step);
            }
            const uint32_t gain = VolumeGains[volume];
            uint32_t at = address;
            for (const uint32_t end = i + straight; i < end; ++i) {
                mixFrame(i, at, gain);
                at += step;
            }
            address = at;
            if (i == frames) return;
        }
        if (Playing()) {
            mixFrame(i, address, VolumeGains[volume]);
            StepAddress();
        }
        if (Ramping()) StepRamp();
        ++i;
    }
}

} // namespace orv
