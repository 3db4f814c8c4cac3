#include "startup/Show.h"

#include "display/Pace.h"
#include "platform/Hardware.h"
#include "platform/Platform.h"
#include "resources/Frame.h"
#include "sound/ModuleLoader.h"
#include "sound/SoundDriver.h"
#include "startup/Clock.h"
#include "startup/ShowData.h"
#include "startup/SoundSetup.h"
#include "startup/Timeline.h"

#include <cassert>
#include <cstring>

namespace orv {

uint8_t ServiceAccumulator = 0;
const char SignOffLine[] = "orv has played: thank you for watching and listening.\r\n$";
ShowStage Stage = ShowStage::NotStarted;

namespace {

constexpr uint8_t TextMode = 0x03;

// Shared by the main and the closing loop: one sound service per 256 / 40 = 6.4 iterations.
void PaceSoundService() {
    if (Pace(ServiceAccumulator, ServiceStep)) SoundService();
}

bool EscapeDown() {
    return PortIn8(KeyboardPorts::Data) == ScanEscape;
}

} // namespace

void StartShow() {
    EnableInterrupts();
    ChooseSoundCard();
    LoadShowData();
    LoadModule();
    std::memset(RgbFrame, 0, sizeof RgbFrame);
    std::memset(OverlayLayer, 0, sizeof OverlayLayer);
    SoundStart();
    StartClock();
    // The pattern that already plays is followed by the first one again, so the first pattern
    // is heard twice; the timeline's segment boundaries count on it.
    NextOrder = 0;
    TickCount = 0;
    Stage = ShowStage::FrameLoop;
}

void RunShowFrame() {
    switch (Stage) {
    case ShowStage::FrameLoop:
        FrameRoutine();
        PresentRoutine();
        PaceSoundService();
        if (EscapeDown()) {
            Stage = ShowStage::Ended;
        } else if (TickCount >= ShowEndTick) {
            Stage = ShowStage::ClosingLoop;
        }
        break;
    case ShowStage::ClosingLoop:
        // The slots are no longer read: the closing keeps the last segment's frame.
        Segment24Frame();
        PaceSoundService();
        if (EscapeDown() || TickCount >= ClosingEndTick) Stage = ShowStage::Ended;
        break;
    case ShowStage::NotStarted:
    case ShowStage::Ended:
        assert(!"RunShowFrame outside the loops");
        break;
    }
}

bool ShowEnded() {
    return Stage == ShowStage::Ended;
}

uint32_t ShowTime() {
    return TickCount;
}

void ShutDownShow() {
    SoundStop();
    StopClock();
    BiosSetVideoMode(TextMode);
    DosPrintString(SignOffLine);
    PlatformExit(0);
}

void RunShow() {
    StartShow();
    while (!ShowEnded()) RunShowFrame();
    ShutDownShow();
}

} // namespace orv
