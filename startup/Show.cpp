#include "startup/Show.h"

#include "display/Frame.h"
#include "platform/Platform.h"
#include "platform/machine/Keyboard.h"
#include "resources/ResourceFile.h"
#include "startup/Clock.h"
#include "startup/Timeline.h"

#include <cstring>

namespace orv {

uint8_t ServiceAccumulator = 0;
const char SignOffLine[] = "orv has played: thank you for watching and listening.\r\n$";

namespace {

constexpr uint16_t KeyboardData = 0x60;
constexpr uint8_t TextMode = 0x03;

// Step 3 of both loops: about one service call per 6.4 iterations.
void PaceSoundService() {
    uint8_t before = ServiceAccumulator;
    ServiceAccumulator = static_cast<uint8_t>(before + ServiceStep);
    if (ServiceAccumulator < before) {
        // The sound service joins here.
    }
}

bool EscapeDown() {
    return PortIn8(KeyboardData) == ScanEscape;
}

[[noreturn]] void Shutdown() {
    StopClock();
    BiosSetVideoMode(TextMode);
    DosPrintString(SignOffLine);
    PlatformExit(0);
}

} // namespace

void RunShow() {
    EnableInterrupts();
    // The sound card choice joins here.
    LoadResources();
    // The module joins here.
    std::memset(RgbFrame, 0, sizeof RgbFrame);
    std::memset(OverlayLayer, 0, sizeof OverlayLayer);
    StartClock();
    TickCount = 0;

    do {
        FrameRoutine();
        PresentRoutine();
        PaceSoundService();
        if (EscapeDown()) Shutdown();
    } while (TickCount < ShowEndTick);

    do {
        Segment24Frame();
        PaceSoundService();
        if (EscapeDown()) Shutdown();
    } while (TickCount < ClosingEndTick);

    Shutdown();
}

} // namespace orv
