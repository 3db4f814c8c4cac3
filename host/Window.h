// The window host: the retrace images in a resizable SDL window at 4:3 with whole scanlines.
// It runs on the machine's thread from the VGA's retrace and never waits for the display: a
// retrace is put on screen, without vsync, when the last one shown is at least a few
// milliseconds, and at least its own presenting time, in the past.
// F11 and Alt+Enter toggle fullscreen, F12 writes a screenshot, Escape and closing the window
// press Escape on the virtual keyboard.
#pragma once

#include "host/Options.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace orv {

class Machine;

struct WindowSettings {
    uint32_t scale = 0; // 0: the largest that fits the screen
    bool fullscreen = false;
    ScreenFilter filter = ScreenFilter::None;
    std::string screenshotDir = ".";
};

class Window {
  public:
    // Returns nullptr and sets `error` when there is no display to open it on.
    static std::unique_ptr<Window> Open(Machine& machine, const WindowSettings& settings,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

  private:
    Window(Machine& machine, const WindowSettings& settings);
    void Retrace();
    void Present(const uint8_t* rgb);
    void HandleEvents();
    void ToggleFullscreen();

    Machine& machine_;
    WindowSettings settings_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<uint8_t> filtered_;
    std::chrono::steady_clock::time_point nextPresent_{};
    // Escape's release waits until the show has looked at the key at least once.
    bool escapeReleasePending_ = false;
    uint64_t escapePressFrame_ = 0;
};

} // namespace orv
