/*
 * Runs an Xvfb server as a child process and reads its screen back through Xlib. The constructor
 * blocks on a pipe until the server has reported its display number or the pipe closes, and the
 * display name stays empty unless the whole number arrived. Grab opens a connection of its own for
 * each call, and the destructor ends and reaps the child.
 */
#include "VirtualX.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::test {

VirtualX::VirtualX() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent held this end open, the read below would never see the pipe close if Xvfb
    // failed to start.
    close(fds[1]);
    // Xvfb writes the display number and a newline once it accepts connections; the pipe stays
    // open until the newline, which Xvfb may write separately.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (c == '\n' && !number.empty()) display_ = ":" + number;
}

VirtualX::~VirtualX() {
    // After a failed pipe or fork pid_ is -1, which kill would take as every process it may
    // signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::vector<uint32_t> VirtualX::Grab(int& width, int& height) const {
    ::Display* display = XOpenDisplay(display_.c_str());
    if (!display) return {};
    ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (image) {
        pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

} // namespace orv::test
