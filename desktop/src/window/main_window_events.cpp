/*
 * Decides what happens when the main window is asked to close or gains focus. The event handler
 * switches on the event kind. On focus it takes the waiting link out of the shell's slot and
 * raises the window only when that link was fresh and `route_link` returned true.
 */
#include "main_window_events.hpp"

#include <optional>
#include <string>
#include <utility>

#include "deep_links.hpp"
#include "exits.hpp"
#include "main_window.hpp"
#include "tray.hpp"

namespace tallowin::desktop {

namespace {

// Takes the waiting notification link out of its slot; nothing when none waits or it is
// older than the slot's limit.
std::optional<std::string> take_fresh_notify_link(Shell& shell) {
    const std::uint64_t now = shell.ms_since_start();
    return shell.notify_link.with([now](NotifyLink& slot) -> std::optional<std::string> {
        // Emptying the slot before the age check means a stale link is dropped here and not looked
        // at again on the next focus.
        std::optional<NotifyLink::Stored> stored = std::exchange(slot.link, std::nullopt);
        if (!stored) {
            return std::nullopt;
        }
        // A stamp later than `now` counts as age 0; with `now` 100 and a stamp of 130 the unsigned
        // subtraction would wrap to a huge age.
        const std::uint64_t age = now > stored->at_ms ? now - stored->at_ms : 0;
        if (age > slot.max_age_ms) {
            return std::nullopt;
        }
        return std::move(stored->link);
    });
}

void on_focus_gained(const ShellContext& context) {
    const std::optional<std::string> link = take_fresh_notify_link(context.shell);
    if (link && route_link(context, *link)) {
        show_main_window(context.app);
    }
}

}  // namespace

void on_main_window_event(const ShellContext& context, platform::Window& window,
                          const platform::WindowEvent& event) {
    switch (event.kind) {
        case platform::WindowEventKind::CloseRequested:
            if (context.app.tray(kTrayId) != nullptr && context.app.tray_host_available()) {
                (void)window.hide();
            } else {
                quit_application(context);
            }
            break;
        case platform::WindowEventKind::Focused:
            if (event.gained_focus) {
                on_focus_gained(context);
            }
            break;
        case platform::WindowEventKind::Other:
            break;
    }
}

}  // namespace tallowin::desktop
