// The platform interface, answered by the current virtual machine.
#include "platform/Platform.h"

#include "machine/Machine.h"

#include <cstdio>

namespace orv {

namespace {
// Looked up on each call rather than kept, so these functions follow whichever machine is current.
Machine& M() {
    return Machine::Current();
}

// The program's memory starts at linear 0, so the VGA window is at flat A0000h.
constexpr uint32_t ProgramLinearBase = 0;
constexpr uint32_t VgaWindowLinear = 0xA0000;

// Turns A0140h into 140h. The range is not checked: an address below the window wraps to a large
// unsigned offset, which Vga reduces to a position within a plane.
uint32_t WindowOffset(uint32_t address) {
    return address + ProgramLinearBase - VgaWindowLinear;
}
} // namespace

uint8_t* AllocExtended(uint32_t bytes) {
    return M().memory.AllocExtended(bytes);
}
ConventionalBlock AllocConventional(uint32_t bytes) {
    return M().memory.AllocConventional(bytes);
}
// Reports only whether the block could be had; its address is not handed back.
bool AllocTransferBuffer() {
    constexpr uint32_t TransferBufferSize = 16384;
    return M().memory.AllocConventional(TransferBufferSize).data != nullptr;
}
uint32_t LinearBase() {
    return ProgramLinearBase;
}

int32_t FileOpen(const char* name) {
    return M().files.Open(name);
}
int64_t FileSeekFromEnd(int32_t handle, uint32_t offset) {
    return M().files.SeekFromEnd(handle, offset);
}
int64_t FileSeekFromStart(int32_t handle, uint32_t offset) {
    return M().files.SeekFromStart(handle, offset);
}
int32_t FileRead(int32_t handle, uint8_t* dest, uint32_t count) {
    return M().files.Read(handle, dest, count);
}
void FileClose(int32_t handle) {
    M().files.Close(handle);
}
const char* FileHostName(int32_t handle) {
    return M().files.HostName(handle);
}
const char* FileOpenFailure() {
    return M().files.OpenFailure();
}

uint8_t PortIn8(uint16_t port) {
    uint8_t value = M().ports.Read8(port);
    // The value is already taken, so nothing that runs at the safe point can change what this read
    // returns.
    M().SafePoint();
    return value;
}
uint16_t PortIn16(uint16_t port) {
    uint16_t value = M().ports.Read16(port);
    M().SafePoint();
    return value;
}
void PortOut8(uint16_t port, uint8_t value) {
    M().ports.Write8(port, value);
    // The write lands first, so the safe point already sees its effect, such as an IRQ line just
    // unmasked or an end of interrupt.
    M().SafePoint();
}
void PortOut16(uint16_t port, uint16_t value) {
    M().ports.Write16(port, value);
    M().SafePoint();
}

// The byte goes to each plane enabled in the sequencer's Map Mask, so the port writes made
// beforehand decide where it lands.
void VgaStore(uint32_t address, uint8_t value) {
    M().vga.Store(WindowOffset(address), value);
}
void VgaStoreSpan(uint32_t address, const uint8_t* src, uint32_t count) {
    M().vga.StoreSpan(WindowOffset(address), src, count);
}
// Rows are packed in `src` and only the destination uses `stride`: with count 16 and stride 80,
// the second row is read from src + 16 and stored at address + 80.
void VgaStoreRows(uint32_t address, const uint8_t* src, uint32_t count, uint32_t rows,
                  uint32_t stride) {
    M().vga.StoreRows(WindowOffset(address), src, count, rows, stride);
}
void VgaStoreRowsExcept(uint32_t address, const uint8_t* src, uint32_t count, uint32_t rows,
                        uint32_t stride, uint8_t skip) {
    M().vga.StoreRowsExcept(WindowOffset(address), src, count, rows, stride, skip);
}
void VgaFill(uint32_t address, uint8_t value, uint32_t count) {
    M().vga.Fill(WindowOffset(address), value, count);
}

IrqHandler GetIrqHandler(uint8_t irq) {
    return M().Handler(irq);
}
void SetIrqHandler(uint8_t irq, IrqHandler handler) {
    M().SetHandler(irq, handler);
}
uint32_t SetupRealModePassUp(uint8_t irq) {
    // Read before the stub replaces it; the caller needs this value for RestoreRealModeVector.
    uint32_t previous = M().RealModeVector(irq);
    M().SetRealModeVector(irq, Machine::PassUpStub(irq));
    return previous;
}
void RestoreRealModeVector(uint8_t irq, uint32_t vector) {
    M().SetRealModeVector(irq, vector);
}
uint32_t RealModeVector(uint8_t irq) {
    return M().RealModeVector(irq);
}
void MaskIrq(uint8_t irq) {
    uint16_t port = irq < 8 ? 0x21 : 0xA1;
    // The mask is read straight from the bus, without a safe point, so nothing run at one can
    // alter it before the write. IRQ 14 sets bit 6 at A1h, turning BDh into FDh.
    PortOut8(port, static_cast<uint8_t>(M().ports.Read8(port) | 1 << (irq & 7)));
}
void UnmaskIrq(uint8_t irq) {
    uint16_t port = irq < 8 ? 0x21 : 0xA1;
    PortOut8(port, static_cast<uint8_t>(M().ports.Read8(port) & ~(1 << (irq & 7))));
}
void DisableInterrupts() {
    M().DisableInterrupts();
}
void EnableInterrupts() {
    M().EnableInterrupts();
}
bool InterruptsEnabled() {
    return M().InterruptsEnabled();
}
void Poll() {
    M().Poll();
}

void DosPrintString(const char* text) {
    M().dos.PrintString(text);
}
uint8_t DosReadKey() {
    int key = M().dos.ReadKey();
    // Tested as an int, because after the cast a negative result would look like an ordinary key
    // code.
    if (key < 0) {
        std::fputs("orv: the terminal closed while a key was awaited\n", stderr);
        M().Exit(1);
    }
    return static_cast<uint8_t>(key);
}
uint16_t PspWord(uint16_t offset) {
    return M().dos.PspWord(offset);
}
SegmentView ConventionalSegment(uint16_t segment) {
    return M().memory.Segment(segment);
}
void BiosSetVideoMode(uint8_t mode) {
    // Resets the sequencer, CRTC and pixel mask, but leaves the DAC palette as it was.
    M().vga.SetMode(mode);
}

void PlatformExit(int status) {
    M().Exit(status);
}

} // namespace orv
