// The machine as the show sees it: the only way the show reaches memory, files, ports, video
// memory, interrupts, DOS and the BIOS. The virtual PC (machine/) implements it; the show's code
// never names a device or a host.
#pragma once

#include <cstdint>

namespace orv {

// ---- Memory -----------------------------------------------------------------------------------

// A block of conventional memory: where the program sees it, and where a DMA controller does.
struct ConventionalBlock {
    uint8_t* data = nullptr;
    uint32_t physical = 0; // linear address below 1 MB
    uint16_t segment = 0;  // physical / 16
};

// Zero-filled extended memory that lives until exit; nullptr when the request cannot be met.
uint8_t* AllocExtended(uint32_t bytes);
// Zero-filled conventional memory below 1 MB; data is nullptr when it cannot be met.
ConventionalBlock AllocConventional(uint32_t bytes);
// The extender's buffer for file transfers, obtained once; false when it cannot be.
bool AllocTransferBuffer();
// Linear address at which the program's flat memory begins.
uint32_t LinearBase();

// ---- Files ------------------------------------------------------------------------------------

// Handles are small non-negative numbers; -1 reports failure.
int32_t FileOpen(const char* name);
// Moves to `offset` bytes before the end (0 = the end); returns the new position or -1.
int64_t FileSeekFromEnd(int32_t handle, uint32_t offset);
// Moves to `offset` bytes from the start; returns the new position or -1.
int64_t FileSeekFromStart(int32_t handle, uint32_t offset);
// Reads up to `count` bytes; returns how many were read, or -1.
int32_t FileRead(int32_t handle, uint8_t* dest, uint32_t count);
void FileClose(int32_t handle);
// For messages: the file behind a handle as the host names it (which may be another place than
// the name given to FileOpen), and why the last FileOpen failed, naming what it tried.
const char* FileHostName(int32_t handle);
const char* FileOpenFailure();

// ---- Ports (every access is a point at which pending interrupts are taken) ---------------------

uint8_t PortIn8(uint16_t port);
uint16_t PortIn16(uint16_t port);
void PortOut8(uint16_t port, uint8_t value);
// Low byte to `port`, high byte to `port + 1`, as the 16-bit OUT instruction does on the ISA bus.
void PortOut16(uint16_t port, uint16_t value);

// ---- VGA memory window at A0000h ----------------------------------------------------------------
// Addresses are in the program's flat address space, where the 64 KB window begins at linear
// A0000h minus LinearBase(). Writes land in every plane that the Sequencer Map Mask enables, as
// CPU writes do in the unchained modes.

void VgaStore(uint32_t address, uint8_t value);
void VgaStoreSpan(uint32_t address, const uint8_t* src, uint32_t count);
// `rows` spans of `count` bytes, one after another in src, at address, address + stride, ...: a
// rectangle of the window in one call.
void VgaStoreRows(uint32_t address, const uint8_t* src, uint32_t count, uint32_t rows,
                  uint32_t stride);
// As VgaStoreRows, but the bytes equal to `skip` are not stored: the window keeps what it holds
// there, as if each of the other bytes had been stored on its own.
void VgaStoreRowsExcept(uint32_t address, const uint8_t* src, uint32_t count, uint32_t rows,
                        uint32_t stride, uint8_t skip);
void VgaFill(uint32_t address, uint8_t value, uint32_t count);

// ---- Interrupts -------------------------------------------------------------------------------

using IrqHandler = void (*)();

// The protected-mode handler of an IRQ (0-15); the platform's default one acknowledges the
// interrupt controller as the BIOS would.
IrqHandler GetIrqHandler(uint8_t irq);
void SetIrqHandler(uint8_t irq, IrqHandler handler);
// Points the IRQ's real-mode vector at a pass-up stub that reaches the protected-mode handler;
// returns the vector it replaces.
uint32_t SetupRealModePassUp(uint8_t irq);
void RestoreRealModeVector(uint8_t irq, uint32_t vector);
uint32_t RealModeVector(uint8_t irq);
void MaskIrq(uint8_t irq);
void UnmaskIrq(uint8_t irq);
void DisableInterrupts();
// Enabling is a point at which pending interrupts are taken.
void EnableInterrupts();
bool InterruptsEnabled();
// A point at which time may pass and pending interrupts are taken.
void Poll();

// Holds interrupts off for its lifetime and restores the previous state, as PUSHF/CLI/POPF do.
class InterruptsOff {
  public:
    InterruptsOff() : wasEnabled_(InterruptsEnabled()) { DisableInterrupts(); }
    ~InterruptsOff() {
        if (wasEnabled_) EnableInterrupts();
    }
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;

  private:
    bool wasEnabled_;
};

// ---- DOS and BIOS -----------------------------------------------------------------------------

// Function 09h: prints up to, not including, the first '$'.
void DosPrintString(const char* text);
// Function 08h: one key, no echo.
uint8_t DosReadKey();
// A word of the program segment prefix (offset 2Ch holds the environment's segment).
uint16_t PspWord(uint16_t offset);
// What a real-mode segment address reaches: its bytes up to the end of the memory block that
// holds it, so that a scan can be bounded.
struct SegmentView {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};
SegmentView ConventionalSegment(uint16_t segment);
// Interrupt 10h, AH = 00h.
void BiosSetVideoMode(uint8_t mode);

// Leaves the program with `status`, restoring the interrupt vectors and masks saved at start.
[[noreturn]] void PlatformExit(int status);

} // namespace orv
