// Closes a top-level window on the current X display the way a window manager's close button
// does: it sends the window WM_DELETE_WINDOW (the test sessions run no window manager, which
// would otherwise turn a _NET_CLOSE_WINDOW request into exactly this message).
//
//   tallowin_close_window TITLE SECONDS
//
// Waits up to SECONDS for a mapped window titled TITLE, asks it to close, then waits for the
// rest of SECONDS until no mapped window of that title is left. Exits 0 when the window went
// away (hidden or destroyed); 1 when none appeared or it stayed on screen; 2 on bad usage.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "x11_window_lookup.hpp"

namespace {

using tallowin::desktop::linux_platform::testing::find_mapped_window;
using tallowin::desktop::linux_platform::testing::wait_for_window;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPollInterval{100};

bool wait_until_gone(Display* display, const std::string& title, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        if (!find_mapped_window(display, XDefaultRootWindow(display), title)) {
            return true;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

void send_delete_request(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        (void)std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const auto deadline = Clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        (void)std::fprintf(stderr, "no display\n");
        return 2;
    }
    // A window that goes away while it is being looked at is no reason to stop.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int status = 0;
    if (const auto window = wait_for_window(display, title, deadline); !window) {
        (void)std::fprintf(stderr, "no window titled \"%s\" appeared\n", title.c_str());
        status = 1;
    } else {
        send_delete_request(display, *window);
        if (!wait_until_gone(display, title, deadline)) {
            (void)std::fprintf(stderr, "the window titled \"%s\" stayed on screen\n",
                               title.c_str());
            status = 1;
        }
    }
    XCloseDisplay(display);
    return status;
}
