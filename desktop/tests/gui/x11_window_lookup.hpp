#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

// Finding a top-level window of the current X display by its title, for the tools that look at
// the real executable's window.
namespace tallowin::desktop::linux_platform::testing {

// The first viewable (mapped, with mapped ancestors) window titled `title` under `parent`,
// searched depth first.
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

}  // namespace tallowin::desktop::linux_platform::testing
