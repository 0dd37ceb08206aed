#pragma once

#include <functional>

// Work handed to the main thread: the thread that runs GLib's default main context, where
// everything that touches GTK or WebKit happens.
//
// Threads: both functions may be called from any thread.
namespace tallowin::desktop::linux_platform {

// Runs `task` on the main thread soon, never inside this call.
void post_to_main_thread(std::function<void()> task);

// Runs `task` now when called on the main thread while it runs the default main context,
// otherwise posts it.
void run_on_main_thread(std::function<void()> task);

}  // namespace tallowin::desktop::linux_platform
