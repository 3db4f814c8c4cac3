/*
 * Shows retrace images in an SDL window and passes its keys to the virtual machine. The machine
 * drives everything: its retrace callback filters the image if asked, presents it, and then polls
 * the window's events, so input is handled only at retraces that are shown. Time spent here is
 * measured and sets the earliest moment of the next picture.
 */
#include "host/Window.h"

#include "host/CrtFilter.h"
#include "host/Screenshot.h"
#include "host/WindowLayout.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace orv {

namespace {
// Retraces closer together than this (a machine running faster than real time) are not shown:
// no monitor would show them.
constexpr auto MinPresentInterval = std::chrono::milliseconds(4);
} // namespace

std::unique_ptr<Window> Window::Open(Machine& machine, const WindowSettings& settings,
                                     std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(machine, settings));
    // The constructor stops at the first failure and the texture is made last, so this one test
    // covers window, renderer and texture.
    if (!window->texture_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    // The callback holds a bare pointer, so the window must live as long as the machine produces
    // retraces.
    machine.vga.OnRetrace([w = window.get()] { w->Retrace(); });
    return window;
}

Window::Window(Machine& machine, const WindowSettings& settings)
    : machine_(machine), settings_(settings) {
    uint32_t scale = settings.scale;
    if (scale == 0) {
        // Stays an empty area if SDL cannot tell the display's bounds.
        SDL_Rect usable{0, 0, 0, 0};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = LargestScaleThatFits(usable.w, usable.h);
    }
    const PictureRect size = WindowSizeForScale(scale);
    window_ = SDL_CreateWindow("orv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return;
    if (settings.fullscreen) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Nearest-pixel scaling keeps every scanline sharp; no vsync, so presenting never waits.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
    // The buffer's size doubles as the switch: Retrace applies the filter only when it is not
    // empty.
    if (settings.filter == ScreenFilter::Crt) filtered_.resize(ScreenBytes);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

// Undoes the constructor in reverse order, also when it stopped half-way, and balances the
// SDL_InitSubSystem call in Open.
Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Retrace() {
    const auto start = std::chrono::steady_clock::now();
    if (start < nextPresent_) return;
    const uint8_t* image = machine_.vga.RetraceImage();
    if (!filtered_.empty()) {
        // The filter works in place and the retrace image is read-only here, so it gets a copy.
        std::memcpy(filtered_.data(), image, ScreenBytes);
        ApplyCrtFilter(filtered_.data());
        image = filtered_.data();
    }
    Present(image);
    HandleEvents();
    // Where presenting is slow (a software renderer), the machine keeps at least as much time
    // as the window takes, so that it never falls behind the clock it follows.
    const auto end = std::chrono::steady_clock::now();
    // A picture that took 1 ms is followed by a pause of 4 ms, one that took 10 ms by a pause of
    // 10 ms.
    nextPresent_ =
        end + std::max<std::chrono::steady_clock::duration>(MinPresentInterval, end - start);
}

void Window::Present(const uint8_t* rgb) {
    SDL_UpdateTexture(texture_, nullptr, rgb, ScreenWidth * 3);
    int width = 0, height = 0;
    // Measured in pixels, which on a high-density display can be more than the window's own size.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect place = PlacePicture(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    // Blackens the borders that the picture leaves free.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void Window::ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Press goes to the machine at once, but the release of Escape waits until a frame has been drawn
// since the press. A quick tap could otherwise come and go between two frames without the show
// seeing the key down.
void Window::HandleEvents() {
    if (escapeReleasePending_ && machine_.FramesDrawn() > escapePressFrame_) {
        machine_.keyboard.Release(ScanEscape);
        escapeReleasePending_ = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // Closing the window reaches the show as an Escape press, with no release to follow
            // from here.
            machine_.keyboard.Press(ScanEscape);
        } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE) {
                machine_.keyboard.Press(ScanEscape);
                // A new press cancels the release still owed to an earlier one, which would
                // otherwise lift the key too soon.
                escapeReleasePending_ = false;
                escapePressFrame_ = machine_.FramesDrawn();
            } else if (key == SDLK_F11 ||
                       (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
                ToggleFullscreen();
            } else if (key == SDLK_F12) {
                SaveScreenshot(settings_.screenshotDir, MicrosecondsOfTick(ShowTime()),
                               machine_.vga.RetraceImage());
            }
        } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
            // Only noted here; the release is sent at the top of a later call.
            escapeReleasePending_ = true;
        }
    }
}

} // namespace orv
