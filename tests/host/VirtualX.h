// A private X server (Xvfb) for one test, and the contents of its screen. Kept apart from the
// tests because Xlib's headers define macros that collide with GoogleTest's names.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::test {

class VirtualX {
  public:
    // Starts Xvfb with one 1280x1024 24-bit screen on a display number it picks itself.
    VirtualX();
    ~VirtualX();
    VirtualX(const VirtualX&) = delete;
    VirtualX& operator=(const VirtualX&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Display() const { return display_; }
    // The whole screen as 0xRRGGBB values, rows top to bottom; empty when it cannot be read.
    std::vector<uint32_t> Grab(int& width, int& height) const;

  private:
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace orv::test
