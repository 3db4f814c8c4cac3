// The window host: the retrace images in a resizable SDL window at 4:3 with whole scanlines.
// It runs on the machine's thread from the VGA's retrace and never waits for the display: a
// retrace is put on screen, without vsync, when the last one shown is at least a few
// milliseconds, and at least its own presenting time, in the past.
// F11 and Alt+Enter toggle fullscreen, F12 writes a screenshot, Escape and closing the window
// press Escape on the virtual keyboard.
// With controls, a host loop drives it instead of the retraces: it shows the pictures it is given,
// with the bar over them when asked, and hands the viewer's controls and clicks on the bar to the
// loop.
#pragma once

#include "host/cli/Options.h"
#include "host/view/Controls.h"
#include "host/view/ShowBar.h"
#include "host/view/WindowLayout.h"
#include "machine/Observers.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace orv {

class Machine;

struct WindowSettings {
    uint32_t scale = 0; // 0: the largest that fits the screen
    bool fullscreen = false;
    ScreenFilter filter = ScreenFilter::None;
    std::string screenshotDir = ".";
    bool controls = false;
};

// What the viewer asked for: a control, or a seek by clicking or dragging on the bar.
struct WindowInput {
    Control control = Control::None;
    std::optional<uint32_t> seekTick;
    bool end = false;        // Escape or the window closed: the show must run to see it
    bool screenshot = false; // F12, in its place among the controls before and after it
};

class Window {
  public:
    // Returns nullptr and sets `error` when there is no display to open it on.
    static std::unique_ptr<Window> Open(Machine& machine, const WindowSettings& settings,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // With controls: puts `rgb` on screen with the bar over it when `bar` is given (unless the
    // last presenting was too recent), and reads the events.
    void Show(const uint8_t* rgb, const BarState* bar);
    std::vector<WindowInput> TakeInputs();
    bool HasControls() const { return settings_.controls; }
    // Writes a screenshot of `rgb`, the picture at `microseconds` (F12), and says on standard
    // error which show time it shows.
    void SaveScreenshot(const uint8_t* rgb, uint64_t microseconds);

  private:
    Window(Machine& machine, const WindowSettings& settings);
    void Retrace();
    // Whether the screen already shows `rgb` with `bar`; remembers them as shown when not.
    bool AlreadyShown(const uint8_t* rgb, const BarState* bar);
    void Present(const uint8_t* rgb, const BarState* bar);
    void DrawBarOver(const BarState& bar, int width, int height);
    void HandleEvents();
    void HandleMouse(const SDL_Event& event);
    void ToggleFullscreen();

    Machine& machine_;
    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* barTexture_ = nullptr;
    int barTextureHeight_ = 0;
    std::vector<uint8_t> filtered_;
    // What the screen shows, so that a picture that has not changed is not drawn again: most
    // retraces repeat the last one, and drawing costs far more than comparing. The window
    // system marks the screen stale when it has lost or resized what was drawn.
    std::vector<uint8_t> shown_;
    std::optional<BarState> shownBar_;
    bool stale_ = true;
    std::chrono::steady_clock::time_point nextPresent_{};
    // Escape's release waits until the show has looked at the key at least once.
    bool escapeReleasePending_ = false;
    uint64_t escapePressFrame_ = 0;
    // With controls.
    std::optional<BarState> bar_;
    PictureRect barPlace_{0, 0, 0, 0};
    bool dragging_ = false;
    std::vector<WindowInput> inputs_;
    Subscription retraces_; // without controls, every retrace is shown as it comes
};

} // namespace orv
