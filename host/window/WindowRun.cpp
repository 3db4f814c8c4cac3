#include "host/window/WindowRun.h"

#include "host/audio/SoundOutput.h"
#include "host/view/Seeker.h"
#include "host/window/Window.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "platform/Hardware.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"
#include "startup/SoundSetup.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace orv {

namespace {

using Clock = std::chrono::steady_clock;

// How long the bar stays after a control, and how far the show may fall behind the wall clock
// before it gives up catching up.
constexpr auto BarShownFor = std::chrono::seconds(3);
constexpr auto MostBehind = std::chrono::milliseconds(250);
constexpr auto PausedPoll = std::chrono::milliseconds(20);
// Frames looked ahead between two looks at the window while paused: two seconds of show, a few
// tens of milliseconds.
constexpr uint32_t LookAheadFrames = 140;

class WindowRun {
  public:
    WindowRun(Machine& machine, Window& window, SoundOutput& sound,
              const std::function<bool()>& interrupted)
        : machine_(machine), window_(window), sound_(sound), interrupted_(interrupted),
          seeker_(machine), audio_(machine.audio), picture_(ScreenBytes) {
        seeker_.OnSeenRetrace([this] {
            std::memcpy(picture_.data(), machine_.vga.RetraceImage(), ScreenBytes);
            pictureTick_ = ShowTime();
        });
        // The picture stays while a long jump runs; the bar shows how far it has come.
        seeker_.OnReplayProgress([this](uint32_t tick) {
            BarState bar{tick, speedExponent_, paused_, help_, SoundCard};
            window_.Show(picture_.data(), &bar);
        });
    }

    void Run(uint64_t startMicroseconds) {
        if (startMicroseconds) seeker_.SeekToTick(TickAtMicroseconds(startMicroseconds));
        Anchor();
        while (!ShowEnded()) {
            for (const WindowInput& input : window_.TakeInputs()) Apply(input);
            if (ShowEnded()) break;
            if (paused_ && interrupted_()) paused_ = false;
            if (paused_) {
                Show();
                // A pause is time to see the rest of the show, so that any jump is short.
                if (!seeker_.LookAhead(LookAheadFrames)) std::this_thread::sleep_for(PausedPoll);
                continue;
            }
            seeker_.RunFrame();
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
        const uint64_t cycles = machine_.scheduler.Now() - anchorCycles_;
        auto nanoseconds =
            static_cast<int64_t>(static_cast<unsigned __int128>(cycles) * 1000000000 / PitHz);
        nanoseconds =
            speedExponent_ >= 0 ? nanoseconds >> speedExponent_ : nanoseconds << -speedExponent_;
        const auto due = anchorWall_ + std::chrono::nanoseconds(nanoseconds);
        if (Clock::now() > due + MostBehind)
            Anchor(); // a machine that falls behind does not sprint afterwards
        else
            std::this_thread::sleep_until(due);
    }

    void Show() {
        BarState bar{pictureTick_, speedExponent_, paused_, help_, SoundCard};
        const bool barShown = paused_ || help_ || Clock::now() < barUntil_;
        window_.Show(picture_.data(), barShown ? &bar : nullptr);
    }

    void SeekTo(uint32_t tick) {
        sound_.Flush();
        seeker_.SeekToTick(tick);
        Anchor();
    }

    void Apply(const WindowInput& input) {
        if (input.screenshot) {
            window_.SaveScreenshot(picture_.data(), MicrosecondsOfTick(pictureTick_));
            return;
        }
        barUntil_ = Clock::now() + BarShownFor;
        if (input.end) {
            paused_ = false; // the show ends when it has seen Escape
            return;
        }
        if (input.seekTick) {
            SeekTo(*input.seekTick);
            return;
        }
        switch (input.control) {
        case Control::PauseResume:
            paused_ = !paused_;
            // A pause holds the next tick's first picture, which a screenshot at that time shows.
            if (paused_) SeekTo(pictureTick_ + 1);
            Anchor();
            break;
        case Control::Step:
            if (paused_) SeekTo(ControlTarget(Control::Step, pictureTick_));
            break;
        case Control::Slower:
        case Control::Faster:
            speedExponent_ = ChangeSpeed(input.control, speedExponent_);
            machine_.audio = speedExponent_ == 0 ? audio_ : nullptr;
            sound_.Flush();
            Anchor();
            break;
        case Control::Help:
            help_ = !help_;
            break;
        case Control::None:
            break;
        default:
            SeekTo(ControlTarget(input.control, pictureTick_));
            break;
        }
    }

    Machine& machine_;
    Window& window_;
    SoundOutput& sound_;
    const std::function<bool()>& interrupted_;
    Seeker seeker_;
    AudioSink* audio_; // where the sound goes at normal speed
    std::vector<uint8_t> picture_;
    uint32_t pictureTick_ = 0;
    bool paused_ = false;
    bool help_ = false;
    int speedExponent_ = 0;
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
