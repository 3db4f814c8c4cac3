#include "host/window/Window.h"

#include "host/audio/SdlSubSystem.h"
#include "host/stills/Screenshot.h"
#include "host/view/CrtFilter.h"
#include "host/view/WindowLayout.h"
#include "machine/Machine.h"
#include "machine/VgaScanout.h"
#include "startup/Show.h"
#include "startup/ShowTime.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace orv {

namespace {
// Retraces closer together than this (a machine running faster than real time) are not shown:
// no monitor would show them.
constexpr auto MinPresentInterval = std::chrono::milliseconds(4);

// Whether the renderer draws through OpenGL that a CPU emulates (Mesa's llvmpipe and softpipe:
// a display without a GPU, such as a virtual X server).
bool DrawsThroughSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    constexpr unsigned GlRenderer = 0x1F01; // GL_RENDERER
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(GlRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software Rasterizer"));
}

// The GPU's renderer where there is one. Emulated OpenGL scales the picture on every core at
// several times the cost of SDL's own scaling into the X server's shared memory, so there the
// software renderer draws instead, unless the user has chosen a renderer.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || SDL_GetHint(SDL_HINT_RENDER_DRIVER) ||
        std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0 || !DrawsThroughSoftwareGl(renderer))
        return renderer;
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}
} // namespace

std::unique_ptr<Window> Window::Open(Machine& machine, const WindowSettings& settings,
                                     std::string& error) {
    if (StartSdlSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(machine, settings));
    if (!window->texture_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    if (!settings.controls)
        window->retraces_ = machine.vga.OnRetrace([w = window.get()] { w->Retrace(); });
    return window;
}

Window::Window(Machine& machine, const WindowSettings& settings)
    : machine_(machine), settings_(settings) {
    uint32_t scale = settings.scale;
    if (scale == 0) {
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
    renderer_ = CreateRenderer(window_);
    if (!renderer_) return;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
    if (settings.filter == ScreenFilter::Crt) filtered_.resize(ScreenBytes);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

Window::~Window() {
    if (barTexture_) SDL_DestroyTexture(barTexture_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Retrace() {
    const auto start = std::chrono::steady_clock::now();
    if (start < nextPresent_) return;
    const uint8_t* image = machine_.vga.RetraceImage();
    if (AlreadyShown(image, nullptr)) {
        HandleEvents();
        return;
    }
    if (!filtered_.empty()) {
        std::memcpy(filtered_.data(), image, ScreenBytes);
        ApplyCrtFilter(filtered_.data());
        image = filtered_.data();
    }
    Present(image, nullptr);
    HandleEvents();
    // Where presenting is slow (a software renderer), the machine keeps at least as much time
    // as the window takes, so that it never falls behind the clock it follows.
    const auto end = std::chrono::steady_clock::now();
    nextPresent_ =
        end + std::max<std::chrono::steady_clock::duration>(MinPresentInterval, end - start);
}

void Window::Show(const uint8_t* rgb, const BarState* bar) {
    if (bar)
        bar_ = *bar;
    else
        bar_.reset();
    const auto start = std::chrono::steady_clock::now();
    if (start >= nextPresent_ && !AlreadyShown(rgb, bar)) {
        if (!filtered_.empty()) {
            std::memcpy(filtered_.data(), rgb, ScreenBytes);
            ApplyCrtFilter(filtered_.data());
            rgb = filtered_.data();
        }
        Present(rgb, bar);
        const auto end = std::chrono::steady_clock::now();
        nextPresent_ =
            end + std::max<std::chrono::steady_clock::duration>(MinPresentInterval, end - start);
    }
    HandleEvents();
}

std::vector<WindowInput> Window::TakeInputs() {
    return std::exchange(inputs_, {});
}

bool Window::AlreadyShown(const uint8_t* rgb, const BarState* bar) {
    const std::optional<BarState> barNow = bar ? std::optional(*bar) : std::nullopt;
    if (!stale_ && barNow == shownBar_ && std::memcmp(shown_.data(), rgb, ScreenBytes) == 0)
        return true;
    shown_.assign(rgb, rgb + ScreenBytes);
    shownBar_ = barNow;
    stale_ = false;
    return false;
}

void Window::Present(const uint8_t* rgb, const BarState* bar) {
    SDL_UpdateTexture(texture_, nullptr, rgb, ScreenWidth * 3);
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect place = PlacePicture(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    if (bar) DrawBarOver(*bar, width, height);
    SDL_RenderPresent(renderer_);
}

// Over the bottom of the picture, scaled with it; in the window only, never in the show's frame.
void Window::DrawBarOver(const BarState& bar, int width, int height) {
    const int barHeight = BarHeight(bar);
    if (barTexture_ && barTextureHeight_ != barHeight) {
        SDL_DestroyTexture(barTexture_);
        barTexture_ = nullptr;
    }
    if (!barTexture_) {
        barTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, BarWidth, barHeight);
        if (!barTexture_) return;
        SDL_SetTextureBlendMode(barTexture_, SDL_BLENDMODE_BLEND);
        barTextureHeight_ = barHeight;
    }
    const std::vector<uint32_t> pixels = DrawBar(bar);
    SDL_UpdateTexture(barTexture_, nullptr, pixels.data(), BarWidth * 4);
    const PictureRect place = PlacePicture(width, height);
    const int scaledHeight = barHeight * place.width / BarWidth;
    barPlace_ = {place.x, place.y + place.height - scaledHeight, place.width, scaledHeight};
    const SDL_Rect target{barPlace_.x, barPlace_.y, barPlace_.width, barPlace_.height};
    SDL_RenderCopy(renderer_, barTexture_, nullptr, &target);
}

void Window::SaveScreenshot(const uint8_t* rgb, uint64_t microseconds) {
    orv::SaveScreenshot(settings_.screenshotDir, microseconds, rgb);
    std::fprintf(stderr, "orv: screenshot %s at %s s\n", ScreenshotName(microseconds).c_str(),
                 FormatShowTime(microseconds).c_str());
}

// Clicks and drags on the progress line seek; the pixel scale of the window and of the drawable
// may differ (high density displays).
void Window::HandleMouse(const SDL_Event& event) {
    if (!settings_.controls || !bar_ || barPlace_.width == 0) return;
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (windowWidth == 0 || windowHeight == 0) return;
    int x = 0, y = 0;
    if (event.type == SDL_MOUSEMOTION) {
        if (!dragging_) return;
        x = event.motion.x, y = event.motion.y;
    } else {
        x = event.button.x, y = event.button.y;
    }
    x = x * width / windowWidth;
    y = y * height / windowHeight;
    const int barX = (x - barPlace_.x) * BarWidth / barPlace_.width;
    const int barY = (y - barPlace_.y) * BarWidth / barPlace_.width;
    std::optional<uint32_t> tick = BarTickAt(*bar_, barX, barY);
    if (dragging_ && !tick) // a drag keeps to the line once it has started on it
        tick = BarTickAt(*bar_, barX, BarHeight(*bar_) - 8);
    if (event.type == SDL_MOUSEBUTTONDOWN && tick) dragging_ = true;
    if (!tick) return;
    // One seek per batch of motion is enough: the latest replaces any still waiting.
    if (!inputs_.empty() && inputs_.back().seekTick)
        inputs_.back().seekTick = tick;
    else
        inputs_.push_back({Control::None, tick, false});
}

void Window::ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::HandleEvents() {
    if (escapeReleasePending_ && machine_.FramesDrawn() > escapePressFrame_) {
        machine_.keyboard.Release(ScanEscape);
        escapeReleasePending_ = false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) {
            stale_ = true;
        } else if (event.type == SDL_QUIT) {
            machine_.keyboard.Press(ScanEscape);
            inputs_.push_back({Control::None, std::nullopt, true});
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            HandleMouse(event);
        } else if (event.type == SDL_MOUSEMOTION) {
            HandleMouse(event);
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            dragging_ = false;
        } else if (event.type == SDL_KEYDOWN && settings_.controls &&
                   ControlForKey(SDL_GetKeyName(event.key.keysym.sym)) != Control::None) {
            // Held keys repeat: seeking on while Right is held is what a viewer expects.
            inputs_.push_back(
                {ControlForKey(SDL_GetKeyName(event.key.keysym.sym)), std::nullopt, false});
        } else if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE) {
                machine_.keyboard.Press(ScanEscape);
                escapeReleasePending_ = false;
                escapePressFrame_ = machine_.FramesDrawn();
                inputs_.push_back({Control::None, std::nullopt, true});
            } else if (key == SDLK_F11 ||
                       (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
                ToggleFullscreen();
            } else if (key == SDLK_F12 && settings_.controls) {
                inputs_.push_back({Control::None, std::nullopt, false, true});
            } else if (key == SDLK_F12) {
                SaveScreenshot(machine_.vga.RetraceImage(), MicrosecondsOfTick(ShowTime()));
            }
        } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
            escapeReleasePending_ = true;
        }
    }
}

} // namespace orv
