// A Sound Blaster or Sound Blaster Pro card: the DSP's 8-bit DMA output and, on the Pro, the
// mixer's output register (Creative Labs, "Sound Blaster Series Hardware Programming Guide":
// DSP reset, read, write and status ports; commands 14h, 1Ch, 40h, 48h, 90h, 91h, D1h, D3h, E1h;
// mixer register 0Eh bit 1 stereo, bit 5 output filter bypass).
//
// The DSP is a free-running converter in virtual time: once a program has started its first
// transfer it produces one byte every time-constant period, taken from the DMA channel while a
// block plays and silence otherwise, and hands the frames to the machine's audio sink in batches
// whenever it catches up. In stereo (Pro mixer bit 1) consecutive bytes are left and right.
#pragma once

#include "machine/AudioSink.h"
#include "machine/Dma.h"
#include "machine/Pic.h"
#include "machine/PortBus.h"
#include "machine/Scheduler.h"
#include "platform/Hardware.h"

#include <array>
#include <cstdint>
#include <deque>

namespace orv {

struct SoundBlasterConfig {
    uint16_t port = 0x220;
    uint8_t irq = 7;
    uint8_t dma = 1;
    bool pro = true; // a Sound Blaster Pro (DSP 3.02 and the mixer) rather than a Sound Blaster 2.0
};

enum class SoundBlasterTransfer : uint8_t { None, SingleCycle, AutoInit };

// What a snapshot of the card holds: the DSP, its output clock and the Pro mixer.
struct SoundBlasterState {
    using Transfer = SoundBlasterTransfer;
    // DSP
    bool resetLine_ = false;
    std::deque<uint8_t> readData_;
    uint8_t lastRead_ = 0xFF;
    uint8_t command_ = 0;
    uint8_t argumentsWanted_ = 0;
    std::array<uint8_t, 2> arguments_{};
    uint8_t argumentsHeld_ = 0;
    bool speaker_ = false;
    bool highSpeed_ = false; // commands are ignored until the next reset
    bool irqPending_ = false;
    uint8_t timeConstant_ = 0;
    uint32_t blockLength_ = 0x800;
    Transfer transfer_ = Transfer::None;
    uint32_t blockLeft_ = 0;

    // Output clock
    bool streaming_ = false;
    uint64_t anchor_ = 0;   // virtual time at which the current time constant took effect
    uint64_t produced_ = 0; // periods produced since the anchor
    Scheduler::EventId event_ = 0;
    bool leftHeld_ = false; // stereo: a left byte waits for its right partner
    int16_t left_ = 0;

    // Pro mixer
    uint8_t mixerIndex_ = 0;
    std::array<uint8_t, 256> mixer_{};
};

class SoundBlaster : public PortDevice, private SoundBlasterState {
  public:
    // `audio` is read at every batch, so a host may attach its sink after the machine is built.
    SoundBlaster(const SoundBlasterConfig& config, PortBus& bus, Scheduler& scheduler, Dma& dma,
                 Pic& pic, AudioSink* const& audio);
    ~SoundBlaster() override;
    SoundBlaster(const SoundBlaster&) = delete;
    SoundBlaster& operator=(const SoundBlaster&) = delete;

    // Produces everything due up to the scheduler's present.
    void CatchUp();

    // Bytes a second at the current time constant.
    uint32_t ByteRate() const;
    bool Stereo() const {
        return config_.pro && (mixer_[SbPorts::OutputRegister] & SbPorts::StereoOutput) != 0;
    }

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

    using Snapshot = SoundBlasterState;
    Snapshot Save() const { return *this; }
    void Restore(const Snapshot& snapshot) { static_cast<SoundBlasterState&>(*this) = snapshot; }

  private:
    static constexpr uint32_t BatchBytes = 256;

    void Reset();
    void Command(uint8_t value);
    void Start(Transfer kind, bool highSpeed);
    void SetTimeConstant(uint8_t value);
    // Periods of the current time constant completed from the anchor up to `time`, and the
    // first moment at which `periods` of them are complete.
    uint64_t PeriodsAt(uint64_t time) const;
    uint64_t TimeOfPeriods(uint64_t periods) const;
    void Produce(uint32_t bytes);
    void EndBlock();
    void Reschedule();

    SoundBlasterConfig config_;
    PortBus& bus_;
    Scheduler& scheduler_;
    Dma& dma_;
    Pic& pic_;
    AudioSink* const& audio_;

    std::array<uint8_t, BatchBytes> bytes_{};
    std::array<int16_t, 2 * BatchBytes> frames_{};
};

} // namespace orv
