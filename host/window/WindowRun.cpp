#include "host/window/WindowRun.h"

#include "host/audio/SoundOutput.h"
#include "host/view/Viewer.h"
#include "host/window/Window.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "platform/Hardware.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"
#include "startup/SoundSetup.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace orv {

namespace {

using Clock = std::chrono::steady_clock;

// How long the bar stays after a control, and how far the show may fall behind the wall clock
// before it gives up catching up.
constexpr auto BarShownFor = std::chrono::seconds(3);
constexpr auto MostBehind = std::chrono::milliseconds(250);
constexpr auto PausedPoll = std::chrono::milliseconds(20);
// A seek into unseen ground runs this long between two looks at the window: the picture, the
// bar's progress and the keys keep answering twenty times a second.
constexpr auto SeekSlice = std::chrono::milliseconds(50);

class WindowRun {
  public:
    WindowRun(Machine& machine, Window& window, SoundOutput& sound,
              const std::function<bool()>& interrupted)
        : machine_(machine), window_(window), sound_(sound), interrupted_(interrupted),
          viewer_(machine) {}

    void Run(uint64_t startMicroseconds) {
        if (startMicroseconds) viewer_.SeekToTick(TickAtMicroseconds(startMicroseconds));
        Anchor();
        while (!ShowEnded()) {
            for (const WindowInput& input : window_.TakeInputs()) held_.push_back(input);
            ApplyHeld();
            if (interrupted_() && !viewer_.Ending()) {
                viewer_.End();
                Anchor();
            }
            if (viewer_.Seeking()) {
                viewer_.Advance(SeekSlice);
                if (!viewer_.Seeking()) Anchor();
                Show();
                continue;
            }
            if (viewer_.Paused()) {
                Show();
                // A pause is time to see the rest of the show, so that any jump is short.
                if (!viewer_.Advance(SeekSlice)) std::this_thread::sleep_for(PausedPoll);
                continue;
            }
            viewer_.Advance(SeekSlice);
            Pace();
            Show();
        }
    }

  private:
    // Wall time and virtual time start together from here.
    void Anchor() {
        anchorWall_ = Clock::now();
        anchorCycles_ = machine_.scheduler.Now();
    }

    void Pace() {
        const int speed = viewer_.SpeedExponent();
        const uint64_t cycles = machine_.scheduler.Now() - anchorCycles_;
        auto nanoseconds =
            static_cast<int64_t>(static_cast<unsigned __int128>(cycles) * 1000000000 / PitHz);
        nanoseconds = speed >= 0 ? nanoseconds >> speed : nanoseconds << -speed;
        const auto due = anchorWall_ + std::chrono::nanoseconds(nanoseconds);
        if (Clock::now() > due + MostBehind)
            Anchor(); // a machine that falls behind does not sprint afterwards
        else
            std::this_thread::sleep_until(due);
    }

    void Show() {
        const BarState bar = viewer_.Bar();
        const bool barShown = viewer_.Paused() || viewer_.HelpShown() || viewer_.Seeking() ||
                              Clock::now() < barUntil_;
        window_.Show(viewer_.Picture(), barShown ? &bar : nullptr);
    }

    // Inputs take effect in the order they came, but a screenshot is of the picture a seek
    // lands on, so it and everything behind it wait for a seek under way. Escape or a closed
    // window never waits.
    void ApplyHeld() {
        const auto end = std::find_if(held_.begin(), held_.end(),
                                      [](const WindowInput& input) { return input.end; });
        if (end != held_.end()) {
            const WindowInput input = *end;
            held_.clear();
            Apply(input);
            return;
        }
        while (!held_.empty() && !(held_.front().screenshot && viewer_.Seeking())) {
            Apply(held_.front());
            held_.pop_front();
        }
    }

    void Apply(const WindowInput& input) {
        if (input.screenshot) {
            window_.SaveScreenshot(viewer_.Picture(), MicrosecondsOfTick(viewer_.PictureTick()));
            return;
        }
        barUntil_ = Clock::now() + BarShownFor;
        if (input.end) {
            viewer_.End(); // the show must run to see it: from here, not from a seek's start
            Anchor();
            return;
        }
        if (input.seekTick) {
            sound_.Flush();
            viewer_.SeekToTick(*input.seekTick);
        } else if (viewer_.Apply(input.control) && input.control != Control::Help) {
            sound_.Flush();
        }
        Anchor();
    }

    Machine& machine_;
    Window& window_;
    SoundOutput& sound_;
    const std::function<bool()>& interrupted_;
    Viewer viewer_;
    std::deque<WindowInput> held_;
    Clock::time_point barUntil_{};
    Clock::time_point anchorWall_{};
    uint64_t anchorCycles_ = 0;
};

} // namespace

void RunShowInWindow(Machine& machine, Window& window, SoundOutput& sound,
                     uint64_t startMicroseconds, const std::function<bool()>& interrupted) {
    StartShow();
    WindowRun run(machine, window, sound, interrupted);
    run.Run(startMicroseconds);
    ShutDownShow();
}

} // namespace orv
