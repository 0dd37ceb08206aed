// Types into a top-level window on the current X display through the XTEST extension, the way
// a person at the keyboard would: the events come from the X server, not from the application.
//
//   tallowin_e2e_type_keys TITLE SECONDS STEP...
//
// Waits up to SECONDS for a mapped window titled TITLE, then runs each STEP in order:
//   click:X,Y   moves the pointer to (X, Y) inside the window and clicks the primary button
//   move:X,Y    moves the pointer to (X, Y) inside the window (away from a tooltip, say)
//   key:NAME    presses and releases one key named as X keysyms are (Tab, Return, BackSpace)
//   text:TEXT   types TEXT, printable ASCII only
//   pause:MS    waits MS milliseconds
// Exits 0 when every step ran; 1 when no window appeared or a step could not be typed; 2 on bad
// usage.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "x11_window_lookup.hpp"

namespace {

using tallowin::desktop::linux_platform::testing::wait_for_window;
using Clock = std::chrono::steady_clock;

// Between two events, so that the page's handlers run in between as they would for a typist.
constexpr std::chrono::milliseconds kKeyGap{15};

void flush_and_wait(Display* display) {
    XSync(display, False);
    std::this_thread::sleep_for(kKeyGap);
}

bool press_keysym(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) {
        return false;
    }
    // A keysym on the shifted level of its key needs Shift held down.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(display, code, 0, 1) == keysym;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted) {
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    flush_and_wait(display);
    return true;
}

bool type_text(Display* display, std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7e || !press_keysym(display, static_cast<KeySym>(c))) {
            std::fprintf(stderr, "cannot type the character 0x%02x\n",
                         static_cast<unsigned char>(c));
            return false;
        }
    }
    return true;
}

bool move_pointer(Display* display, Window window, std::string_view where) {
    const std::string coordinates(where);
    int x = 0;
    int y = 0;
    if (std::sscanf(coordinates.c_str(), "%d,%d", &x, &y) != 2) {
        std::fprintf(stderr, "bad pointer position \"%s\"\n", coordinates.c_str());
        return false;
    }
    int root_x = 0;
    int root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, XDefaultRootWindow(display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display, XDefaultScreen(display), root_x, root_y, CurrentTime);
    flush_and_wait(display);
    return true;
}

bool click(Display* display, Window window, std::string_view where) {
    if (!move_pointer(display, window, where)) {
        return false;
    }
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    flush_and_wait(display);
    return true;
}

bool run_step(Display* display, Window window, std::string_view step) {
    const auto colon = step.find(':');
    if (colon == std::string_view::npos) {
        std::fprintf(stderr, "bad step \"%.*s\"\n", static_cast<int>(step.size()), step.data());
        return false;
    }
    const std::string_view kind = step.substr(0, colon);
    const std::string_view value = step.substr(colon + 1);
    if (kind == "click") {
        return click(display, window, value);
    }
    if (kind == "move") {
        return move_pointer(display, window, value);
    }
    if (kind == "text") {
        return type_text(display, value);
    }
    if (kind == "key") {
        const KeySym keysym = XStringToKeysym(std::string(value).c_str());
        if (keysym == NoSymbol || !press_keysym(display, keysym)) {
            std::fprintf(stderr, "cannot press the key \"%.*s\"\n",
                         static_cast<int>(value.size()), value.data());
            return false;
        }
        return true;
    }
    if (kind == "pause") {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(std::string(value).c_str())));
        return true;
    }
    std::fprintf(stderr, "unknown step kind \"%.*s\"\n", static_cast<int>(kind.size()),
                 kind.data());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS STEP...\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const auto deadline = Clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &event_base, &error_base, &major, &minor) == False) {
        std::fprintf(stderr, "the X server has no XTEST extension\n");
        XCloseDisplay(display);
        return 1;
    }
    int status = 0;
    if (const auto window = wait_for_window(display, title, deadline); !window) {
        std::fprintf(stderr, "no window titled \"%s\" appeared\n", title.c_str());
        status = 1;
    } else {
        for (int i = 3; i < argc && status == 0; ++i) {
            if (!run_step(display, *window, argv[i])) {
                status = 1;
            }
        }
    }
    XCloseDisplay(display);
    return status;
}
