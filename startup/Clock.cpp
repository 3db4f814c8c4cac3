#include "startup/Clock.h"

#include "display/Palette.h"
#include "platform/Hardware.h"
#include "platform/Platform.h"
#include "startup/Timeline.h"

namespace orv {

uint32_t TickCount = 0;
uint32_t SavedClockVector = 0;

namespace {
constexpr uint8_t ClockIrq = 0;

void ProgramPit(uint16_t divisor) {
    PortOut8(PitPorts::Control, PitPorts::Channel0LowHighSquareWave);
    PortOut8(PitPorts::Channel0, static_cast<uint8_t>(divisor));
    PortOut8(PitPorts::Channel0, static_cast<uint8_t>(divisor >> 8));
}
} // namespace

void StartClock() {
    DisableInterrupts();
    SetIrqHandler(ClockIrq, ClockTick);
    SavedClockVector = SetupRealModePassUp(ClockIrq);
    ProgramPit(ClockDivisor);
    EnableInterrupts();
    TickCount = 0;
}

void StopClock() {
    DisableInterrupts();
    RestoreRealModeVector(ClockIrq, SavedClockVector);
    ProgramPit(0); // counted as 65536: the standard 18.2 Hz
    EnableInterrupts();
}

void ClockTick() {
    // Sound interrupts may be served while the tick runs; the tick itself never nests, since it
    // ends long before the next one.
    EnableInterrupts();
    PortOut8(PicPorts::MasterCommand, PicPorts::EndOfInterrupt);
    ++TickCount;
    if (TickCount < ShowEndTick) {
        Timeline[TickCount]();
    } else {
        Segment24Tick();
    }
    ++FramePhase;
}

} // namespace orv
