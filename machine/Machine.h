// The virtual PC: its devices on one port bus and one clock, the CPU's interrupt flag and vectors,
// and the pacing of virtual time against the wall clock. platform/Platform.h reaches the machine
// made current with MakeCurrent.
#pragma once

#include "machine/AudioSink.h"
#include "machine/Dma.h"
#include "machine/Dos.h"
#include "machine/FileTable.h"
#include "machine/Gf1.h"
#include "machine/Keyboard.h"
#include "machine/Memory.h"
#include "machine/Observers.h"
#include "machine/Pic.h"
#include "machine/Pit.h"
#include "machine/PortBus.h"
#include "machine/Scheduler.h"
#include "machine/SoundBlaster.h"
#include "machine/Vga.h"
#include "platform/Platform.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

enum class ClockMode {
    Realtime,      // virtual time follows the wall clock
    Deterministic, // every drawn frame takes exactly 1/fps of virtual time
};

struct MachineConfig {
    ClockMode clock = ClockMode::Deterministic;
    uint32_t fps = 70; // drawn frames per second; 0 = unlimited (realtime only)
    std::vector<std::string> environment;
    // Where a file the show opens is looked for after the current directory, in order.
    std::map<std::string, std::vector<std::string>> fileFallbacks;
    Dos::Output output;  // the text screen; nothing is shown without one
    Dos::KeySource keys; // the person at the keyboard; no keys without one
    uint64_t extendedLimit = 64u << 20;
    UltraSoundSettings ultraSound;
    std::optional<SoundBlasterConfig> soundBlaster = SoundBlasterConfig{}; // empty: no card
};

// Thrown by PlatformExit; whoever runs the show catches it and leaves with `status`.
struct ExitRequest {
    int status;
};

class Machine;

// The whole virtual PC at one moment: the clock and its pending events, every device, memory, the
// CPU's interrupt flag and vectors and the frames drawn. Open files are not in it: the show reads
// its files during start-up only. A snapshot belongs to the machine that took it.
struct MachineSnapshot {
    const Machine* machine = nullptr;
    Scheduler::Snapshot scheduler;
    Pic::Snapshot pic;
    Pit::Snapshot pit;
    Gf1::Snapshot gf1;
    Keyboard::Snapshot keyboard;
    // On the heap, like the memory's contents: a snapshot's small parts can be kept on their own
    // while the large ones are held elsewhere (the seeker's moments).
    std::unique_ptr<Vga::Snapshot> vga;
    Memory::Snapshot memory;
    Dma::Snapshot dma;
    Dos::Snapshot dos;
    std::optional<SoundBlaster::Snapshot> soundBlaster;
    std::array<IrqHandler, 16> handlers;
    std::array<uint32_t, 16> realModeVectors;
    bool interruptsEnabled;
    uint64_t framesDrawn;
};

class Machine {
    MachineConfig config_; // first: the devices are built from it

  public:
    explicit Machine(MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static Machine& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // ---- CPU side of interrupts ----
    IrqHandler Handler(uint8_t irq) const { return handlers_[irq & 15]; }
    void SetHandler(uint8_t irq, IrqHandler handler) { handlers_[irq & 15] = handler; }
    uint32_t RealModeVector(uint8_t irq) const { return realModeVectors_[irq & 15]; }
    void SetRealModeVector(uint8_t irq, uint32_t vector) { realModeVectors_[irq & 15] = vector; }
    // Where the pass-up stub of `irq` sits in low memory: one 16-byte stub per IRQ at 0050h.
    static constexpr uint32_t PassUpStub(uint8_t irq) { return 0x0050u << 16 | (irq & 15u) * 16; }
    // A real-mode INT through the vector of `irq`: the protected-mode handler that a pass-up
    // stub there leads to, or else the BIOS's own handler.
    void RealModeInterrupt(uint8_t irq);
    bool InterruptsEnabled() const { return interruptsEnabled_; }
    void DisableInterrupts() { interruptsEnabled_ = false; }
    void EnableInterrupts();

    // A point at which pending interrupts are taken (every port access). In realtime mode time
    // catches up with the wall clock now and then, so that ticks arrive inside long frames.
    void SafePoint();
    // A point at which time may always pass.
    void Poll();
    // Runs every device event up to `when`, taking interrupts as they are raised.
    void AdvanceTo(uint64_t when);

    // Called when the show ends a drawn frame; moves time on by the pacing rule.
    void FrameDrawn();
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // Runs after every drawn frame while the Subscription lasts (hosts: end conditions, pacing
    // of output).
    Subscription OnFrameDrawn(std::function<void()> observer) {
        return frameObservers_.Add(std::move(observer));
    }

    [[noreturn]] void Exit(int status);

    Scheduler scheduler;
    PortBus ports;
    Pic pic;
    Pit pit;
    Gf1 gf1;
    Keyboard keyboard;
    Vga vga;
    Memory memory;
    Dma dma;
    Dos dos;
    FileTable files;
    // Set by the hosts; cards write nothing while it is empty.
    AudioSink* audio = nullptr;
    std::optional<SoundBlaster> soundBlaster;
    // A sound card renders lazily; it registers here how to bring its output up to now, so that
    // a host can cut the sound at an exact moment (the start of a recording).
    Subscription OnCatchUpSound(std::function<void()> render) {
        return soundRenderers_.Add(std::move(render));
    }
    void CatchUpSound() { soundRenderers_.Notify(); }
    // Switches between realtime and deterministic pacing without a jump in virtual time.
    void SetClockMode(ClockMode mode);
    ClockMode GetClockMode() const { return config_.clock; }

    // Taken and restored between two of the show's frames, never from inside a device event or an
    // interrupt handler. After a restore a realtime clock goes on from the restored time.
    MachineSnapshot Save() const;
    void Restore(const MachineSnapshot& snapshot);

  private:
    void DeliverInterrupts();
    uint64_t WallCycles() const;
    // The wall clock starts where virtual time stands.
    void AnchorWallClock();

    std::array<IrqHandler, 16> handlers_{};
    std::array<uint32_t, 16> realModeVectors_{};
    std::array<IrqHandler, 16> savedHandlers_{};
    std::array<uint32_t, 16> savedRealModeVectors_{};
    uint16_t savedMasks_ = 0;
    bool interruptsEnabled_ = false;
    bool advancing_ = false;
    uint32_t safePoints_ = 0;
    uint64_t framesDrawn_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
    std::chrono::steady_clock::time_point nextFrameWall_;
    ObserverList frameObservers_;
    ObserverList soundRenderers_;
    Subscription cardsCatchUp_[2]; // the installed cards' own
};

} // namespace orv
