// Gives a page benchmark's desktop window the size of the benchmark's browser viewport. The
// window's own size comes from the product's manifest, and the benchmark's display runs no
// window manager, so the size is set from outside, the way a window manager's resize would.
//
//   tallowin_bench_window_size TITLE WIDTH HEIGHT SECONDS
//
// Waits up to SECONDS for a mapped window titled TITLE, resizes it to WIDTH x HEIGHT, then waits
// for the rest of SECONDS until it has that size. Exits 0 when it has; 1 when no window appeared
// or it kept another size; 2 on bad usage.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x11_window_lookup.hpp"

namespace {

using tallowin::desktop::linux_platform::testing::wait_for_window;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval{50};

bool has_size(Display* display, Window window, int width, int height) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width == width &&
           attributes.height == height;
}

bool wait_for_size(Display* display, Window window, int width, int height,
                   Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        if (has_size(display, window, width, height)) {
            return true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s TITLE WIDTH HEIGHT SECONDS\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "the size must be positive: %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(std::atoi(argv[4]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    // A window that goes away while it is being looked at is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int status = 0;
    if (const auto window = wait_for_window(display, title, deadline); !window) {
        std::fprintf(stderr, "no window titled \"%s\" appeared\n", title.c_str());
        status = 1;
    } else {
        XResizeWindow(display, *window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XFlush(display);
        if (!wait_for_size(display, *window, width, height, deadline)) {
            std::fprintf(stderr, "the window titled \"%s\" kept another size\n", title.c_str());
            status = 1;
        }
    }
    XCloseDisplay(display);
    return status;
}
