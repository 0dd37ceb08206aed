#pragma once

#include <gio/gio.h>

#include <string_view>

namespace tallowin::desktop::linux_platform {

// The object path our launcher-entry signals come from.
inline constexpr const char* kLauncherEntryPath = "/app/tallowin/desktop/LauncherEntry";

// Shows `label` (a dock badge text: "" or a decimal count, possibly followed by "+") on the
// launcher entry of "application://{desktop_id}" by emitting com.canonical.Unity.LauncherEntry
// Update. The protocol carries a number, so "99+" is sent as count 99; "", "0" and any text
// other than a decimal number with an optional trailing "+" hide the count. A failed emission
// is dropped: the badge is best effort and no launcher may be listening.
void send_launcher_badge(GDBusConnection* session_bus, std::string_view desktop_id,
                         std::string_view label);

}  // namespace tallowin::desktop::linux_platform
