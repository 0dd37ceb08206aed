#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

// Runs the default main context until a condition holds or a deadline passes, so tests that
// wait for the main loop stop by themselves.
namespace tallowin::desktop::linux_platform::testing {

inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        // Blocks at most until the next source is ready; the timeout below wakes it up.
        const guint tick = g_timeout_add(
            20, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* source = g_main_context_find_source_by_id(nullptr, tick)) {
            g_source_destroy(source);
        }
    }
    return true;
}

}  // namespace tallowin::desktop::linux_platform::testing
