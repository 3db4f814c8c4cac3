/*
 * Builds the virtual PC and drives its interrupts, its clock and its snapshots. Time moves through
 * AdvanceTo, which runs scheduled device events and, between them, lets DeliverInterrupts call the
 * installed handlers for lines raised in the interrupt controller. FrameDrawn picks the target
 * time from the frame count in deterministic mode and from the wall clock in realtime mode;
 * SafePoint and Poll follow the wall clock in realtime mode and otherwise only take pending
 * interrupts. MakeCurrent must come before any interrupt reaches a default BIOS handler, because
 * those find their machine through Current().
 */
#include "machine/Machine.h"

#include "platform/Hardware.h"

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <utility>

namespace orv {

namespace {

// Not owned: null until MakeCurrent, and cleared by the destructor only if it still points to the
// machine being destroyed.
Machine* CurrentMachine = nullptr;

// What the BIOS does with an interrupt nobody else claims: acknowledge it. IRQ 9 is the bus's
// IRQ 2 on an AT: the BIOS acknowledges the slave and hands it to the IRQ 2 vector (INT 0Ah),
// whose handler acknowledges the master.
template <uint8_t Irq>
void BiosIrqHandler() {
    Machine& m = Machine::Current();
    if (Irq >= 8) m.ports.Write8(PicPorts::SlaveCommand, PicPorts::EndOfInterrupt);
    if (Irq == Pic::RedirectedIrq2)
        m.RealModeInterrupt(Pic::CascadeLine);
    else
        m.ports.Write8(PicPorts::MasterCommand, PicPorts::EndOfInterrupt);
}

template <size_t... Irq>
constexpr std::array<IrqHandler, 16> BiosHandlers(std::index_sequence<Irq...>) {
    // Entry n is the handler instantiated for IRQ n, so the table can be indexed by IRQ.
    return {&BiosIrqHandler<static_cast<uint8_t>(Irq)>...};
}

// Real-mode vectors as a PC/AT BIOS leaves them: IRQ 0-7 are INT 08h-0Fh, IRQ 8-15 INT 70h-77h.
constexpr uint32_t BiosVector(uint8_t irq) {
    constexpr uint32_t BiosSegment = 0xF000;
    constexpr uint16_t Entry[16] = {0xFEA5, 0xE987, 0xFF53, 0xFF53, 0xFF53, 0xFF53, 0xEF57, 0xFF53,
                                    0x4D40, 0xFF53, 0xFF53, 0xFF53, 0xFF53, 0xFF53, 0xFF53, 0xFF53};
    // Segment in the high word, offset in the low one: IRQ 0 gives F000FEA5h.
    return BiosSegment << 16 | Entry[irq];
}

} // namespace

Machine::Machine(MachineConfig config)
    : config_(std::move(config)), pic(ports), pit(ports, scheduler, [this] { pic.Raise(0); }),
      gf1(
          config_.ultraSound, ports, scheduler, [this] { pic.Raise(config_.ultraSound.irq & 15); },
          [this](const int16_t* frames, uint32_t count, uint32_t rate) {
              if (audio) audio->Write(frames, count, rate);
          }),
      keyboard(ports), vga(ports, scheduler, [this] { FrameDrawn(); }),
      memory(config_.extendedLimit), dma(ports, memory),
      dos(memory, config_.environment, config_.output, config_.keys), files(config_.fileFallbacks) {
    if (config_.ultraSound.installed) cardsCatchUp_[0] = OnCatchUpSound([this] { gf1.CatchUp(); });
    if (config_.soundBlaster) {
        soundBlaster.emplace(*config_.soundBlaster, ports, scheduler, dma, pic, audio);
        cardsCatchUp_[1] = OnCatchUpSound([this] { soundBlaster->CatchUp(); });
    }
    handlers_ = BiosHandlers(std::make_index_sequence<16>());
    for (uint8_t irq = 0; irq < 16; ++irq) realModeVectors_[irq] = BiosVector(irq);
    // Exit puts these start-up handlers, vectors and masks back.
    savedHandlers_ = handlers_;
    savedRealModeVectors_ = realModeVectors_;
    savedMasks_ = pic.Masks();
    wallStart_ = std::chrono::steady_clock::now();
    nextFrameWall_ = wallStart_;
}

Machine::~Machine() {
    if (CurrentMachine == this) CurrentMachine = nullptr;
}

Machine& Machine::Current() {
    return *CurrentMachine;
}
bool Machine::HasCurrent() {
    return CurrentMachine != nullptr;
}
void Machine::MakeCurrent() {
    CurrentMachine = this;
}

// The vector's value, not `irq`, picks the handler: 00500050h is the stub of IRQ 5 and runs
// handlers_[5], whichever IRQ's vector holds it.
void Machine::RealModeInterrupt(uint8_t irq) {
    const uint32_t vector = realModeVectors_[irq & 15];
    for (uint8_t stub = 0; stub < 16; ++stub) {
        if (vector == PassUpStub(stub)) {
            handlers_[stub]();
            return;
        }
    }
    // The BIOS's own handlers of IRQ 0-7 acknowledge the master.
    ports.Write8(PicPorts::MasterCommand, PicPorts::EndOfInterrupt);
}

void Machine::EnableInterrupts() {
    interruptsEnabled_ = true;
    DeliverInterrupts();
}

// The flag stays off while a handler runs, so port accesses inside it do not nest another
// interrupt unless it calls EnableInterrupts itself. Each return looks for the next pending line.
void Machine::DeliverInterrupts() {
    while (interruptsEnabled_) {
        int irq = pic.Pending();
        if (irq < 0) return;
        pic.Acknowledge(static_cast<uint8_t>(irq));
        interruptsEnabled_ = false; // the CPU clears IF on the way in; IRET restores it
        handlers_[static_cast<size_t>(irq)]();
        interruptsEnabled_ = true;
    }
}

uint64_t Machine::WallCycles() const {
    auto elapsed = std::chrono::steady_clock::now() - wallStart_;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    // Cutting to whole microseconds before multiplying keeps the 64-bit product a thousand times
    // smaller.
    return static_cast<uint64_t>(ns) / 1000 * PitHz / 1000000;
}

void Machine::SafePoint() {
    constexpr uint32_t WallCheckInterval = 256;
    if (config_.clock == ClockMode::Realtime && ++safePoints_ % WallCheckInterval == 0)
        AdvanceTo(WallCycles());
    if (interruptsEnabled_) DeliverInterrupts();
}

void Machine::Poll() {
    if (config_.clock == ClockMode::Realtime) AdvanceTo(WallCycles());
    if (interruptsEnabled_) DeliverInterrupts();
}

// Events run one at a time so that an interrupt raised by one is taken before the next runs. With
// the interrupt flag off, they run without delivery.
void Machine::AdvanceTo(uint64_t when) {
    if (advancing_) return; // an interrupt handler taken while time moves: time stands still
    advancing_ = true;
    while (scheduler.RunNext(when))
        if (interruptsEnabled_) DeliverInterrupts();
    advancing_ = false;
}

void Machine::FrameDrawn() {
    ++framesDrawn_;
    if (config_.clock == ClockMode::Deterministic) {
        uint32_t fps = config_.fps ? config_.fps : 70;
        // Computed from the total count, so rounding never accumulates: at 70 fps, frame 70 ends
        // at exactly PitHz cycles.
        AdvanceTo(framesDrawn_ * PitHz / fps);
    } else {
        if (config_.fps) {
            auto now = std::chrono::steady_clock::now();
            auto period = std::chrono::nanoseconds(1000000000 / config_.fps);
            // A machine that falls behind does not sprint afterwards to catch up.
            nextFrameWall_ = std::max(nextFrameWall_ + period, now - period);
            // At 50 fps, a machine 100 ms late gets a deadline 20 ms in the past: it does not
            // sleep, and the rest of the delay is dropped.
            std::this_thread::sleep_until(nextFrameWall_);
        }
        AdvanceTo(WallCycles());
    }
    frameObservers_.Notify();
}

void Machine::AnchorWallClock() {
    auto now = std::chrono::steady_clock::now();
    // Makes WallCycles agree with the scheduler: at 2 x PitHz cycles, the start is set two seconds
    // ago.
    wallStart_ = now - std::chrono::microseconds(scheduler.Now() * 1000000 / PitHz);
    nextFrameWall_ = now;
}

void Machine::SetClockMode(ClockMode mode) {
    // Without the new anchor, the wall time spent in deterministic mode would pass in one jump.
    if (mode == ClockMode::Realtime && config_.clock != mode) AnchorWallClock();
    config_.clock = mode;
}

MachineSnapshot Machine::Save() const {
    MachineSnapshot s;
    s.machine = this;
    s.scheduler = scheduler.Save();
    s.pic = pic.Save();
    s.pit = pit.Save();
    s.gf1 = gf1.Save();
    s.keyboard = keyboard.Save();
    s.vga = std::make_unique<Vga::Snapshot>(vga.Save());
    s.memory = memory.Save();
    s.dma = dma.Save();
    s.dos = dos.Save();
    if (soundBlaster) s.soundBlaster = soundBlaster->Save();
    s.handlers = handlers_;
    s.realModeVectors = realModeVectors_;
    s.interruptsEnabled = interruptsEnabled_;
    s.framesDrawn = framesDrawn_;
    return s;
}

void Machine::Restore(const MachineSnapshot& s) {
    // The scheduled actions hold this machine's devices.
    if (s.machine != this) throw std::invalid_argument("a snapshot of another machine");
    scheduler.Restore(s.scheduler);
    pic.Restore(s.pic);
    pit.Restore(s.pit);
    gf1.Restore(s.gf1);
    keyboard.Restore(s.keyboard);
    vga.Restore(*s.vga);
    memory.Restore(s.memory);
    dma.Restore(s.dma);
    dos.Restore(s.dos);
    if (soundBlaster && s.soundBlaster) soundBlaster->Restore(*s.soundBlaster);
    handlers_ = s.handlers;
    realModeVectors_ = s.realModeVectors;
    interruptsEnabled_ = s.interruptsEnabled;
    framesDrawn_ = s.framesDrawn;
    // Wall times are not in the snapshot, so realtime needs a new anchor; deterministic pacing
    // follows the restored frame count.
    if (config_.clock == ClockMode::Realtime) AnchorWallClock();
}

void Machine::Exit(int status) {
    handlers_ = savedHandlers_;
    realModeVectors_ = savedRealModeVectors_;
    pic.SetMasks(savedMasks_);
    // Leaves by exception, so the stack unwinds to whoever runs the show.
    throw ExitRequest{status};
}

} // namespace orv
