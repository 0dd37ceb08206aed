/*
 * Applies one list of names in two forms: entries() copies the environment without them as
 * strings, while launch_context() records them as unset for launches through GIO.
 */
#include "platform/linux/launch_environment.hpp"

#include <glib.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace tallowin::desktop::linux_platform {

LaunchEnvironment::LaunchEnvironment(std::vector<std::string> own) : own_(std::move(own)) {}

std::vector<std::string> LaunchEnvironment::entries() const {
    gchar** environment = g_get_environ();
    std::vector<std::string> kept;
    for (gchar** entry = environment; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        // The name ends at the first '=', so "A=b=c" gives "A"; names compare whole, so an own
        // "FOO" leaves "FOOBAR=1" in.
        const std::string_view name = text.substr(0, text.find('='));
        if (std::ranges::find(own_, name) == own_.end()) {
            kept.emplace_back(text);
        }
    }
    g_strfreev(environment);
    return kept;
}

GObjectPtr<GAppLaunchContext> LaunchEnvironment::launch_context() const {
    GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    for (const std::string& name : own_) {
        g_app_launch_context_unsetenv(context.get(), name.c_str());
    }
    return context;
}

}  // namespace tallowin::desktop::linux_platform
