#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

// Finding a top-level window of the current X display by its title, for the tools that look at
// the real executable's window.
namespace tallowin::desktop::linux_platform::testing {

// The first viewable (mapped, with mapped ancestors) window titled `title` under `parent`,
// searched depth first.
// NOLINTNEXTLINE(misc-no-recursion): a window tree is a few levels deep.
inline std::optional<Window> find_mapped_window(Display* display, Window parent,
                                                const std::string& title) {
    Window root = 0;
    Window ignored = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &ignored, &children, &count) == 0) {
        return std::nullopt;
    }
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        if (!found) {
            found = find_mapped_window(display, children[i], title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Polls for the window titled `title` until it is mapped or the deadline passes.
inline std::optional<Window> wait_for_window(Display* display, const std::string& title,
                                             std::chrono::steady_clock::time_point deadline) {
    constexpr std::chrono::milliseconds kPollInterval{100};
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto window = find_mapped_window(display, XDefaultRootWindow(display), title)) {
            return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return std::nullopt;
}

}  // namespace tallowin::desktop::linux_platform::testing
