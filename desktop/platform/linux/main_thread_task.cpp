/*
 * Moves a callable to the heap and lets a GLib source own that copy: the source runs it once, then
 * its destroy notifier deletes it, also when the context drops the source without running it.
 */
#include "platform/linux/main_thread_task.hpp"

#include <glib.h>

#include <utility>

namespace tallowin::desktop::linux_platform {

namespace {

gboolean run_posted_task(gpointer task) {
    (*static_cast<std::function<void()>*>(task))();
    return G_SOURCE_REMOVE;
}

void delete_posted_task(gpointer task) {
    delete static_cast<std::function<void()>*>(task);
}

}  // namespace

void post_to_main_thread(std::function<void()> task) {
    // Default priority rather than idle priority keeps the task from waiting behind GTK's redraws.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted_task, new std::function<void()>(std::move(task)),
                    delete_posted_task);
}

void run_on_main_thread(std::function<void()> task) {
    if (g_main_context_is_owner(g_main_context_default())) {
        task();
        return;
    }
    post_to_main_thread(std::move(task));
}

}  // namespace tallowin::desktop::linux_platform
