// The page's entry points: the show started up, then run one frame per call, when the page's
// script wants the next frame; between frames the browser has the thread.
#include "host/web/WebShow.h"

#include "host/cli/DosEnvironment.h"
#include "host/cli/MenuAnswer.h"
#include "host/stills/TimedRetraces.h"
#include "host/view/Controls.h"
#include "host/view/CrtFilter.h"
#include "host/view/Viewer.h"
#include "host/view/WindowLayout.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "platform/Hardware.h"
#include "startup/Show.h"
#include "startup/ShowState.h"
#include "startup/ShowTime.h"
#include "startup/Timeline.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {
namespace {

struct WebRun {
    std::unique_ptr<Machine> machine;
    std::unique_ptr<WebAudio> audio;
    std::unique_ptr<TimedRetraces> capture;
    std::unique_ptr<Viewer> viewer;
    Subscription retraces;                      // the pictures of start-up, before the viewer runs
    std::vector<uint64_t> captureAt;            // microseconds of show time
    std::vector<std::vector<uint8_t>> captured; // the retrace images taken at captureAt
    PictureQueue pictures;                      // retraces not yet shown
    std::array<uint8_t, ScreenBytes> lastRgb{}; // the picture shown
    std::array<uint8_t, ScreenBytes> blended{}; // the picture shown through the CRT blend
    std::array<uint8_t, ScreenWidth * ScreenHeight * 4> shown{}; // as the canvas takes it
    uint32_t pictureTick = 0;  // the show time of the picture shown
    double pictureSeconds = 0; // its virtual time
    double pictureSpacing = 0; // virtual seconds between the retraces kept; the rest are skipped
    double lastKept = -1;      // the virtual time of the last retrace kept; -1 none since a seek
    std::string statusLine;    // the bar's text, as last asked for
    bool crt = false;
    bool ended = false;
    int status = 0;
};

WebRun run;

// A seek into unseen ground runs this long in one of the page's frames, so that the picture, the
// bar and the keys keep answering.
constexpr auto SeekSlice = std::chrono::milliseconds(40);

// The page offers the cards in the order of WebCard; anything else is no card.
std::string MenuKeys(int card) {
    constexpr std::array<SoundChoice, 4> Choices{SoundChoice::None, SoundChoice::UltraSound,
                                                 SoundChoice::SoundBlaster,
                                                 SoundChoice::SoundBlasterPro};
    const SoundChoice choice =
        card >= 0 && card < static_cast<int>(Choices.size()) ? Choices[card] : SoundChoice::None;
    return MenuAnswer(choice, SoundBlasterConfig{}, UltraSoundSettings{}).value_or("");
}

MachineConfig WebMachineConfig() {
    MachineConfig config;
    // Every frame takes 1/70 s of virtual time; the page paces frames against the audio clock.
    config.clock = ClockMode::Deterministic;
    config.fps = 70;
    config.environment = DosEnvironment();
    config.output = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    // Every answer the show needs is typed ahead; a further read ends the show.
    config.keys = [] { return -1; };
    return config;
}

double VirtualSeconds() {
    return static_cast<double>(run.machine->scheduler.Now()) / PitHz;
}

// The retraces of the frames run ahead of the sound wait for it; one too close to the last one
// kept for the page to show both is not scanned out.
void TakeRetrace() {
    const double seconds = VirtualSeconds();
    if (run.lastKept >= 0 && seconds < run.lastKept + run.pictureSpacing) return;
    run.lastKept = seconds;
    run.pictures.Push(ShowTime(), seconds, run.machine->vga.RetraceImage());
}

// What waits to be shown belongs to the time a seek leaves behind; its landing is shown next.
void DropWaitingPictures() {
    run.pictures.Clear();
    run.lastKept = -1;
}

// The picture shown (lastRgb), as the canvas takes it.
const uint8_t* Present() {
    const uint8_t* rgb = run.lastRgb.data();
    if (run.crt) {
        run.blended = run.lastRgb;
        ApplyCrtFilter(run.blended.data());
        rgb = run.blended.data();
    }
    RgbToRgba(rgb, run.shown.data());
    return run.shown.data();
}

// A show that ends (or fails) inside `work` is shut down and remembered as ended.
template <typename Work>
void RunGuarded(Work work) {
    if (run.ended) return;
    try {
        work();
        if (ShowEnded()) {
            ShutDownShow();
            run.ended = true;
        }
    } catch (const ExitRequest& exit) {
        run.ended = true;
        run.status = exit.status;
    }
}

} // namespace
} // namespace orv

using namespace orv;

extern "C" {

// Keeps the retrace image at show time `seconds` of the coming run for orv_captured.
EMSCRIPTEN_KEEPALIVE void orv_capture_at(double seconds) {
    run.captureAt.push_back(static_cast<uint64_t>(std::llround(seconds * MicrosecondsPerSecond)));
}

// Starts the show with `card` (a WebCard), its sound resampled to `audioRate` (0: unheard): the
// start-up menu answered, the data loaded, the sound and the clock started. False when the
// start-up failed.
EMSCRIPTEN_KEEPALIVE bool orv_start(int card, int audioRate) {
    // A show that ran before in this page leaves nothing behind.
    run.capture.reset();
    run.viewer.reset();
    run.machine.reset();
    run.audio.reset();
    run.captured.clear();
    DropWaitingPictures();
    run.pictureTick = 0;
    run.pictureSeconds = 0;
    run.ended = false;
    run.status = 0;
    run.machine = std::make_unique<Machine>(WebMachineConfig());
    Machine& machine = *run.machine;
    machine.MakeCurrent();
    machine.dos.TypeAhead(MenuKeys(card));
    if (card != static_cast<int>(WebCard::None) && audioRate > 0) {
        run.audio = std::make_unique<WebAudio>(static_cast<uint32_t>(audioRate));
        machine.audio = run.audio.get();
    }
    run.capture =
        std::make_unique<TimedRetraces>(machine, run.captureAt, [](uint64_t, const uint8_t* rgb) {
            run.captured.emplace_back(rgb, rgb + ScreenBytes);
        });
    // Once the viewer runs, only the retraces it lets be seen are pictures.
    run.retraces = machine.vga.OnRetrace([] {
        if (!run.viewer) TakeRetrace();
    });
    ResetShow();
    try {
        StartShow();
    } catch (const ExitRequest& exit) {
        run.ended = true;
        run.status = exit.status;
    }
    if (run.ended) return false;
    run.viewer = std::make_unique<Viewer>(machine);
    run.viewer->seeker().OnSeenRetrace(TakeRetrace);
    return true;
}

// One frame of the show, or a slice of the seek under way, and the shutdown after the last; true
// once the show has ended.
EMSCRIPTEN_KEEPALIVE bool orv_frame() {
    if (run.ended) return true;
    RunGuarded([] { run.viewer->Advance(SeekSlice); });
    // Everything the cards owe up to now goes to the page with this frame.
    run.machine->CatchUpSound();
    return run.ended;
}

// The control bound to `key` (named as SDL names keys: "Space", "Left", "F1"), applied; the
// Control's number, 0 for a key that is not a control.
EMSCRIPTEN_KEEPALIVE int orv_key(const char* key) {
    const Control control = ControlForKey(key);
    if (run.viewer && !run.ended) {
        const bool moves = control != Control::None && control != Control::Help &&
                           control != Control::Slower && control != Control::Faster;
        // Playing, the picture shown is behind the show by the sound queued: a pause or a
        // jump counts from the picture shown.
        if (moves && !run.viewer->Paused() && !run.viewer->Seeking() && run.pictureTick > 0)
            run.viewer->SeekToTick(run.pictureTick);
        if (moves) DropWaitingPictures();
        run.viewer->Apply(control);
        if (run.audio && control != Control::Help) run.audio->Clear();
    }
    return static_cast<int>(control);
}

// A seek to `seconds` of show time (a click on the progress line); the end of the show is its
// closing's start, as for the keys.
EMSCRIPTEN_KEEPALIVE void orv_seek_seconds(double seconds) {
    if (!run.viewer || run.ended || !(seconds >= 0)) return;
    DropWaitingPictures();
    run.viewer->SeekToTick(static_cast<uint32_t>(std::min<uint64_t>(
        TickAtMicroseconds(static_cast<uint64_t>(std::llround(seconds * MicrosecondsPerSecond))),
        ShowEndTick)));
    if (run.audio) run.audio->Clear();
}

EMSCRIPTEN_KEEPALIVE bool orv_paused() {
    return run.viewer && run.viewer->Paused();
}
EMSCRIPTEN_KEEPALIVE bool orv_help_shown() {
    return run.viewer && run.viewer->HelpShown();
}
// A seek into unseen ground is under way: the page runs its slices as fast as it can.
EMSCRIPTEN_KEEPALIVE bool orv_seeking() {
    return run.viewer && !run.ended && run.viewer->Seeking();
}
// Powers of two: -2 is a quarter speed, 2 four times.
EMSCRIPTEN_KEEPALIVE int orv_speed_exponent() {
    return run.viewer ? run.viewer->SpeedExponent() : 0;
}
// The bar's line of text, as the window shows it: time and length, segment, card, state.
EMSCRIPTEN_KEEPALIVE const char* orv_status_line() {
    run.statusLine = run.viewer ? run.viewer->StatusLine() : std::string();
    return run.statusLine.c_str();
}

// The bar: the show time of the picture (or of where a seek has come), its segment, and where
// the segments start.
EMSCRIPTEN_KEEPALIVE double orv_picture_seconds() {
    const uint32_t tick = run.viewer ? run.viewer->Bar().tick : 0;
    return static_cast<double>(MicrosecondsOfTick(tick)) / MicrosecondsPerSecond;
}
EMSCRIPTEN_KEEPALIVE int orv_segment() {
    return static_cast<int>(SegmentOfTick(run.viewer ? run.viewer->Bar().tick : 0));
}
EMSCRIPTEN_KEEPALIVE int orv_segment_count() {
    return static_cast<int>(SegmentCount);
}
EMSCRIPTEN_KEEPALIVE double orv_segment_seconds(int segment) {
    const auto index = static_cast<size_t>(std::clamp(segment, 1, static_cast<int>(SegmentCount)));
    return static_cast<double>(MicrosecondsOfTick(SegmentFirstEntry[index])) /
           MicrosecondsPerSecond;
}
EMSCRIPTEN_KEEPALIVE double orv_length_seconds() {
    return static_cast<double>(MicrosecondsOfTick(ClosingEndTick)) / MicrosecondsPerSecond;
}

// The key list, line by line; nullptr past its end.
EMSCRIPTEN_KEEPALIVE const char* orv_help_keys(int line) {
    return line >= 0 && static_cast<size_t>(line) < std::size(ControlHelp) ? ControlHelp[line].keys
                                                                           : nullptr;
}
EMSCRIPTEN_KEEPALIVE const char* orv_help_action(int line) {
    return line >= 0 && static_cast<size_t>(line) < std::size(ControlHelp)
               ? ControlHelp[line].action
               : nullptr;
}

EMSCRIPTEN_KEEPALIVE int orv_exit_status() {
    return run.status;
}

EMSCRIPTEN_KEEPALIVE double orv_show_seconds() {
    return run.machine ? static_cast<double>(MicrosecondsOfTick(ShowTime())) / MicrosecondsPerSecond
                       : 0;
}

// Virtual time: the sound written so far reaches up to here.
EMSCRIPTEN_KEEPALIVE double orv_machine_seconds() {
    return run.machine ? static_cast<double>(run.machine->scheduler.Now()) / PitHz : 0;
}

// The picture whose sound is heard at virtual time `heardSeconds` (Infinity: the latest), or
// during a seek into unseen ground the screen where the replay stands, as 320x400 RGBA through
// the CRT blend when it is on, if it is not the one shown already; else nullptr. The pictures
// before it are skipped.
EMSCRIPTEN_KEEPALIVE const uint8_t* orv_take_image(double heardSeconds) {
    if (run.viewer && run.viewer->Seeking()) {
        if (!run.viewer->TakeNewPicture()) return nullptr;
        DropWaitingPictures();
        run.pictureTick = run.viewer->PictureTick();
        run.pictureSeconds = VirtualSeconds();
        std::memcpy(run.lastRgb.data(), run.viewer->Picture(), ScreenBytes);
        return Present();
    }
    const PictureQueue::Picture* picture = run.pictures.TakeUpTo(heardSeconds);
    if (!picture) return nullptr;
    run.pictureTick = picture->tick;
    run.pictureSeconds = picture->seconds;
    std::memcpy(run.lastRgb.data(), picture->rgb.data(), ScreenBytes);
    return Present();
}

// The picture shown again, through the CRT blend as it is now set (a paused picture).
EMSCRIPTEN_KEEPALIVE const uint8_t* orv_show_again() {
    return Present();
}

// A page that shows pictures `seconds` apart (a slow machine) has no use for the retraces
// between: they are skipped before they cost a scan-out.
EMSCRIPTEN_KEEPALIVE void orv_set_picture_spacing(double seconds) {
    run.pictureSpacing = std::max(0.0, seconds);
}

// The virtual time of the picture last taken.
EMSCRIPTEN_KEEPALIVE double orv_picture_machine_seconds() {
    return run.pictureSeconds;
}

// Escape on the virtual keyboard: the show ends at its next look at the key, as in the window.
EMSCRIPTEN_KEEPALIVE void orv_press_escape() {
    if (run.viewer)
        run.viewer->End();
    else if (run.machine)
        run.machine->keyboard.Press(ScanEscape);
}
// The memory the moments of the show seen so far take, in bytes.
EMSCRIPTEN_KEEPALIVE double orv_moment_bytes() {
    return run.viewer ? static_cast<double>(run.viewer->seeker().MomentBytes()) : 0;
}

EMSCRIPTEN_KEEPALIVE void orv_set_crt(int on) {
    run.crt = on != 0;
}

// The images taken so far at the orv_capture_at moments, in time order.
EMSCRIPTEN_KEEPALIVE int orv_captured_count() {
    return static_cast<int>(run.captured.size());
}
// As RGBA; valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* orv_captured(int index) {
    RgbToRgba(run.captured[static_cast<size_t>(index)].data(), run.shown.data());
    return run.shown.data();
}

// Sound since the last orv_audio_clear: stereo float frames at the rate given to orv_start.
EMSCRIPTEN_KEEPALIVE const float* orv_audio_data() {
    return run.audio ? run.audio->Data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE uint32_t orv_audio_frames() {
    return run.audio ? run.audio->Frames() : 0;
}
EMSCRIPTEN_KEEPALIVE void orv_audio_clear() {
    if (run.audio) run.audio->Clear();
}

// Where the picture goes on a surface of `width` x `height` device pixels, as in the window:
// x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* orv_place(int width, int height) {
    static std::array<int, 4> rect;
    const PictureRect place = PlacePicture(width, height);
    rect = {place.x, place.y, place.width, place.height};
    return rect.data();
}

} // extern "C"
