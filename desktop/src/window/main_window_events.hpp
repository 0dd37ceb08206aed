#pragma once

#include "platform/platform.hpp"
#include "shell_context.hpp"

namespace tallowin::desktop {

// The main window's events (main thread):
// - close requested: the window is only hidden, so the application lives on in the tray; on a
//   desktop without a tray host nothing could bring it back or quit it, so there the close
//   ends the application through the clean exit path instead.
// - focus gained: the link of a clicked notification, when one waits and is at most
//   `max_age_ms` old, is routed and the window raised; the slot is emptied either way.
// - everything else: nothing.
void on_main_window_event(const ShellContext& context, platform::Window& window,
                          const platform::WindowEvent& event);

}  // namespace tallowin::desktop
