// Types into a top-level window on the current X display through the XTEST extension, the way
// a person at the keyboard would: the events come from the X server, not from the application.
// Between actions it waits for what the window shows, read from the window's own pixels.
//
//   tallowin_e2e_type_keys TITLE SECONDS STEP...
//
// Waits up to SECONDS for a mapped window titled TITLE, then runs each STEP in order, all within
// those SECONDS:
//   click:X,Y   moves the pointer to (X, Y) inside the window, lets the hover styling settle and
//               clicks the primary button
//   move:X,Y    moves the pointer to (X, Y) inside the window (away from a tooltip, say)
//   key:NAME    presses and releases one key named as X keysyms are (Tab, Return, BackSpace)
//   text:TEXT   types TEXT, printable ASCII only
//   settle      waits until the window shows a painted page that stays unchanged for a moment
//   changed     waits until the window differs from how it looked just before the last click,
//               key or text step, then settles
// Exits 0 when every step ran; 1 when no window appeared, a step could not be typed or a wait ran
// past the deadline; 2 on bad usage.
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
#include <vector>

#include "x11_window_lookup.hpp"

namespace {

using tallowin::desktop::linux_platform::testing::wait_for_window;
using Clock = std::chrono::steady_clock;

// Between two events, so that the page's handlers run in between as they would for a typist.
constexpr std::chrono::milliseconds kKeyGap{15};
// How often the window's picture is read while waiting on it.
constexpr std::chrono::milliseconds kSampleInterval{40};
// How long the picture stays unchanged to count as settled: a busy machine may leave a page
// unpainted for a few hundred ms while it is still drawing it.
constexpr std::chrono::milliseconds kSettleSpan{600};
// A blinking caret changes a line's height of one or two columns: two pictures differ only when
// more pixels than that changed, so that a focused field neither keeps the page from settling
// nor counts as a change.
constexpr std::size_t kCaretPixels = 120;

// The window's pixels, read from the X server (under Xvfb there is no compositor, so this is
// what the window has drawn).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
};

int ignore_x_error(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

std::optional<Picture> take_picture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    // A window unmapped after the check above makes XGetImage fail with an X error: that counts
    // as no picture, instead of Xlib's default handler ending the tool.
    const XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr) {
        return std::nullopt;
    }
    Picture picture{attributes.width, attributes.height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return picture;
}

bool differ(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return true;
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i] && ++changed > kCaretPixels) {
            return true;
        }
    }
    return false;
}

// A page has been painted: a window that is mapped but not drawn yet is one colour (black), and
// so is a blank page.
bool painted(const Picture& picture) {
    std::size_t other = 0;
    for (const unsigned long pixel : picture.pixels) {
        if (pixel != picture.pixels.front() && ++other > kCaretPixels) {
            return true;
        }
    }
    return false;
}

// What the steps share: the window, the deadline of the whole run and how the window looked
// just before the last action.
struct Typist {
    Display* display;
    Window window;
    Clock::time_point deadline;
    std::optional<Picture> before_action;
};

// Waits until the window shows a painted picture that stays unchanged for kSettleSpan. With no
// window manager nothing keeps a dialog above the window it belongs to: one its program put
// behind another of its windows reads as unpainted here (Xvfb keeps no contents of a covered
// window), and would take neither the pointer nor the keys, so such a window is raised.
bool settle(const Typist& typist) {
    std::optional<Picture> steady;
    auto steady_since = Clock::now();
    while (Clock::now() < typist.deadline) {
        auto picture = take_picture(typist.display, typist.window);
        const auto now = Clock::now();
        if (picture && !painted(*picture)) {
            XRaiseWindow(typist.display, typist.window);
            XSync(typist.display, False);
        }
        if (!picture || !painted(*picture) || !steady || differ(*steady, *picture)) {
            steady = std::move(picture);
            steady_since = now;
        } else if (now - steady_since >= kSettleSpan) {
            return true;
        }
        std::this_thread::sleep_for(kSampleInterval);
    }
    (void)std::fprintf(stderr, "the window did not settle on a painted page before the deadline\n");
    return false;
}

// Keeps how the window looks now, for a `changed` after the action about to run.
bool keep_picture_before_action(Typist& typist) {
    typist.before_action = take_picture(typist.display, typist.window);
    if (!typist.before_action) {
        (void)std::fprintf(stderr, "cannot read the window's picture\n");
        return false;
    }
    return true;
}

bool changed(const Typist& typist) {
    if (!typist.before_action) {
        (void)std::fprintf(stderr, "\"changed\" needs a click, key or text step before it\n");
        return false;
    }
    while (Clock::now() < typist.deadline) {
        if (const auto picture = take_picture(typist.display, typist.window);
            picture && differ(*typist.before_action, *picture)) {
            return settle(typist);
        }
        std::this_thread::sleep_for(kSampleInterval);
    }
    (void)std::fprintf(stderr,
                       "the window did not change after the last action before the deadline\n");
    return false;
}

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
            (void)std::fprintf(stderr, "cannot type the character 0x%02x\n",
                               static_cast<unsigned char>(c));
            return false;
        }
    }
    return true;
}

bool press_key(Display* display, std::string_view name) {
    const KeySym keysym = XStringToKeysym(std::string(name).c_str());
    if (keysym == NoSymbol || !press_keysym(display, keysym)) {
        (void)std::fprintf(stderr, "cannot press the key \"%.*s\"\n", static_cast<int>(name.size()),
                           name.data());
        return false;
    }
    return true;
}

bool move_pointer(Display* display, Window window, std::string_view where) {
    const std::string coordinates(where);
    int x = 0;
    int y = 0;
    if (std::sscanf(coordinates.c_str(), "%d,%d", &x, &y) != 2) {
        (void)std::fprintf(stderr, "bad pointer position \"%s\"\n", coordinates.c_str());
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

// The picture before a click is taken once the pointer's hover styling has settled, so that
// `changed` sees what the click did, not what the hover did.
bool click(Typist& typist, std::string_view where) {
    if (!move_pointer(typist.display, typist.window, where) || !settle(typist) ||
        !keep_picture_before_action(typist)) {
        return false;
    }
    XTestFakeButtonEvent(typist.display, 1, True, CurrentTime);
    XTestFakeButtonEvent(typist.display, 1, False, CurrentTime);
    flush_and_wait(typist.display);
    return true;
}

bool run_step(Typist& typist, std::string_view step) {
    if (step == "settle") {
        return settle(typist);
    }
    if (step == "changed") {
        return changed(typist);
    }
    const auto colon = step.find(':');
    if (colon == std::string_view::npos) {
        (void)std::fprintf(stderr, "bad step \"%.*s\"\n", static_cast<int>(step.size()),
                           step.data());
        return false;
    }
    const std::string_view kind = step.substr(0, colon);
    const std::string_view value = step.substr(colon + 1);
    if (kind == "click") {
        return click(typist, value);
    }
    if (kind == "move") {
        return move_pointer(typist.display, typist.window, value);
    }
    if (kind == "text") {
        return keep_picture_before_action(typist) && type_text(typist.display, value);
    }
    if (kind == "key") {
        return keep_picture_before_action(typist) && press_key(typist.display, value);
    }
    (void)std::fprintf(stderr, "unknown step kind \"%.*s\"\n", static_cast<int>(kind.size()),
                       kind.data());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        (void)std::fprintf(stderr, "usage: %s TITLE SECONDS STEP...\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const int seconds = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        (void)std::fprintf(stderr, "no display\n");
        return 2;
    }
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &event_base, &error_base, &major, &minor) == False) {
        (void)std::fprintf(stderr, "the X server has no XTEST extension\n");
        XCloseDisplay(display);
        return 1;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    if (const auto window = wait_for_window(display, title, deadline); !window) {
        (void)std::fprintf(stderr, "no window titled \"%s\" appeared\n", title.c_str());
        status = 1;
    } else {
        Typist typist{display, *window, deadline, std::nullopt};
        for (int i = 3; i < argc && status == 0; ++i) {
            if (!run_step(typist, argv[i])) {
                (void)std::fprintf(stderr, "step \"%s\" failed within %d s\n", argv[i], seconds);
                status = 1;
            }
        }
    }
    XCloseDisplay(display);
    return status;
}
