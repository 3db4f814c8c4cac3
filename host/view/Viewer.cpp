#include "host/view/Viewer.h"

#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "platform/Hardware.h"
#include "startup/Show.h"
#include "startup/SoundSetup.h"
#include "startup/Timeline.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {
// Frames looked ahead in one go while paused: a second of show, a few milliseconds here.
constexpr uint32_t LookAheadFrames = 70;
} // namespace

Viewer::Viewer(Machine& machine, uint32_t keepEveryTicks)
    : machine_(machine), seeker_(machine, keepEveryTicks), audio_(machine.audio),
      picture_(ScreenBytes) {
    seeker_.OnSeenRetrace([this] { Seen(); });
}

void Viewer::Seen() {
    std::memcpy(picture_.data(), machine_.vga.RetraceImage(), ScreenBytes);
    pictureTick_ = ShowTime();
    newPicture_ = true;
}

bool Viewer::TakeNewPicture() {
    return std::exchange(newPicture_, false);
}

void Viewer::BeginSeek(uint32_t tick) {
    seekTarget_ = tick;
    seeker_.BeginSeek(tick);
}

void Viewer::SeekToTick(uint32_t tick) {
    if (!ending_) BeginSeek(std::min(tick, ShowEndTick));
}

bool Viewer::Apply(Control control) {
    if (control == Control::None) return false;
    if (ending_) return true;
    switch (control) {
    case Control::PauseResume:
        paused_ = !paused_;
        // A pause holds the next tick's first picture, which a screenshot at that time shows.
        if (paused_) BeginSeek(Here() + 1);
        break;
    case Control::Step:
        if (paused_) BeginSeek(ControlTarget(Control::Step, Here()));
        break;
    case Control::Slower:
    case Control::Faster:
        speedExponent_ = ChangeSpeed(control, speedExponent_);
        if (!Seeking()) machine_.audio = speedExponent_ == 0 ? audio_ : nullptr;
        break;
    case Control::Help:
        help_ = !help_;
        break;
    default:
        BeginSeek(ControlTarget(control, Here()));
        break;
    }
    return true;
}

void Viewer::End() {
    ending_ = true;
    paused_ = false;
    seeker_.CancelSeek();
    machine_.keyboard.Press(ScanEscape);
}

bool Viewer::Advance(std::chrono::steady_clock::duration slice) {
    if (ShowEnded()) return false;
    if (Seeking()) {
        if (seeker_.ContinueSeek(slice)) {
            machine_.audio = speedExponent_ == 0 ? audio_ : nullptr;
        } else {
            // On the way, the screen as the replay has left it: the picture moves on with the bar.
            std::memcpy(picture_.data(), machine_.vga.RetraceImage(), ScreenBytes);
            pictureTick_ = ShowTime();
            newPicture_ = true;
        }
        return true;
    }
    if (paused_) return seeker_.LookAhead(LookAheadFrames);
    seeker_.RunFrame();
    return true;
}

BarState Viewer::Bar() const {
    return {Seeking() ? ShowTime() : pictureTick_, speedExponent_, paused_, help_, SoundCard};
}

} // namespace orv
