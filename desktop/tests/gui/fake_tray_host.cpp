// A tray host for the scripts that test the real executable: owns
// "org.kde.StatusNotifierWatcher" on the session bus, reports a registered host, and prints the
// service name of every item that registers, one a line, on standard output as it arrives.
// Runs until SIGTERM or SIGINT, which end it with 0; ends with 1 at once when it cannot own
// the name (another watcher has it).
//
//   tallowin_fake_tray_host
#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_status_notifier_watcher.hpp"

namespace {

using tallowin::desktop::linux_platform::testing::FakeStatusNotifierWatcher;

// How often the registrations are looked at; a registration is printed at most this late.
constexpr guint kPollIntervalMs = 50;

struct Printer {
    const FakeStatusNotifierWatcher& watcher;
    std::size_t printed = 0;

    void print_new_items() {
        const std::vector<std::string> items = watcher.registered_items();
        for (; printed < items.size(); ++printed) {
            std::printf("%s\n", items[printed].c_str());
        }
        static_cast<void>(std::fflush(stdout));
    }
};

gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
    FakeStatusNotifierWatcher watcher;
    if (!watcher.owns_name()) {
        (void)std::fprintf(stderr, "cannot own org.kde.StatusNotifierWatcher on the session bus\n");
        return 1;
    }
    Printer printer{watcher};
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGTERM, quit_loop, loop);
    g_unix_signal_add(SIGINT, quit_loop, loop);
    g_timeout_add(
        kPollIntervalMs,
        [](gpointer data) -> gboolean {
            static_cast<Printer*>(data)->print_new_items();
            return G_SOURCE_CONTINUE;
        },
        &printer);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return 0;
}
