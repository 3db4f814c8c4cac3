// The Gravis UltraSound card around its GF1 synthesiser, as the UltraSound SDK's programming
// documentation describes it: the mix control (2X0h), the interrupt status (2X6h), the
// AdLib-compatible timer control (2X8h/2X9h), the voice select, register select and data ports
// (3X2h-3X5h) and the card-memory data port (3X7h); the GF1's global registers (card-memory
// address 43h/44h, timer control 45h, timer 1 count 46h, reset 4Ch, active voices 0Eh) and 32
// voices (Gf1Voice). The chip makes one stereo frame every 1.6197 us per active voice, 617400 /
// voices frames a second (14 voices: 44100, 16: 38587.5, 32: 19293.75).
//
// Sound is made lazily in virtual time: before every port access the card catches up with the
// clock, so a register write takes effect at the frame during which it happens. Timer 1 counts
// 80 us steps from its count register up to 256; its interrupt is raised at the frame during
// which it overflows, so that a sequencer run from the interrupt is exact to the frame.
//
// The interrupt line to the bus is set up the way ULTRINIT leaves it (the IRQ given at
// construction); the card answers from power-on held in reset, and writes to its audio output
// from the first time a program lets it run with its DAC enabled.
#pragma once

#include "machine/Gf1Voice.h"
#include "machine/PortBus.h"
#include "machine/Scheduler.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

struct UltraSoundSettings {
    bool installed = true;
    uint16_t port = 0x240;
    uint8_t irq = 11;
};

// What a snapshot of the card holds: card memory, voices, registers, frame clock and timer.
struct Gf1State {
    std::vector<uint8_t> memory_; // Gf1MemorySize bytes on a card that is installed
    std::array<Gf1Voice, 32> voices_{};
    uint8_t voiceSelect_ = 0;
    uint8_t registerSelect_ = 0;
    uint8_t dataLow_ = 0; // 3X4h latched until 3X5h completes a 16-bit register
    uint32_t memoryAddress_ = 0;
    uint8_t mixControl_ = 0;
    uint8_t reset_ = 0; // bit 0 run, bit 1 DAC on, bit 2 interrupts on
    uint8_t activeVoices_ = 14;
    uint8_t dmaControl_ = 0;
    uint8_t samplingControl_ = 0;
    uint8_t timerControl_ = 0; // register 45h; bit 2 timer 1 interrupt on
    uint8_t timer1Count_ = 0;
    uint8_t adlibIndex_ = 0;
    uint8_t status_ = 0;
    bool irqLine_ = false;
    bool sounding_ = false; // the output has been opened

    // The frame clock, restarted when the chip leaves reset and when the active-voice count
    // changes: frame j begins at clockOrigin_ + j x voices x PitHz / 617400 cycles, and
    // `framesMade_` frames have been made since the origin.
    uint64_t clockOrigin_ = 0;
    uint64_t framesMade_ = 0;
    uint64_t caughtUpAt_ = UINT64_MAX;

    bool timer1Running_ = false;
    uint64_t timer1Due_ = 0; // exact overflow time in 1/12500 PIT cycles (80 us = PitHz/12500)
    Scheduler::EventId timer1Event_ = 0;
};

class Gf1 : public PortDevice, private Gf1State {
  public:
    using Output = std::function<void(const int16_t* interleaved, uint32_t frames, uint32_t rate)>;

    static constexpr uint32_t VoiceSlotsPerSecond = 617400;
    static constexpr uint8_t Timer1Status = 0x04; // interrupt status bit, port 2X6h

    // `raiseIrq` is an edge on the card's interrupt line; `output` receives the frames. A card
    // that is not installed decodes no ports.
    Gf1(const UltraSoundSettings& settings, PortBus& bus, Scheduler& scheduler,
        std::function<void()> raiseIrq, Output output);

    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

    // Makes the frames up to the clock's present moment.
    void CatchUp();

    uint32_t ActiveVoices() const { return activeVoices_; }
    // Frames a second, rounded: the rate given with the output.
    uint32_t OutputRate() const {
        return (VoiceSlotsPerSecond + activeVoices_ / 2) / activeVoices_;
    }
    const Gf1Voice& Voice(uint8_t v) const { return voices_[v & 31]; }
    const uint8_t* Memory() const { return memory_.data(); }
    uint8_t Timer1Count() const { return timer1Count_; }

    using Snapshot = Gf1State;
    Snapshot Save() const { return *this; }
    void Restore(const Snapshot& snapshot) { static_cast<Gf1State&>(*this) = snapshot; }

  private:
    uint16_t ReadRegister(uint8_t reg);
    void WriteRegister(uint8_t reg, uint16_t word);
    void WriteVoiceRegister(Gf1Voice& voice, uint8_t reg, uint16_t word);
    void SetReset(uint8_t value);
    void SetActiveVoices(uint8_t value);
    void StartTimer1(bool start);
    void ScheduleTimer1();
    void Timer1Expired();
    void ScheduleFlush();
    void UpdateIrqLine();
    void Render(uint32_t frames);
    // The PIT cycle of the clock's start of the frame during which `time12500` (in 1/12500
    // cycles) falls.
    uint64_t FrameTimeOf(uint64_t time12500) const;
    uint64_t FramesDue(uint64_t now) const;

    Scheduler& scheduler_;
    std::function<void()> raiseIrq_;
    Output output_;
    uint16_t base_;

    std::vector<int32_t> panSums_; // a chunk's sum per pan position
    std::vector<int32_t> mix_;
    std::vector<int16_t> out_;
};

} // namespace orv
