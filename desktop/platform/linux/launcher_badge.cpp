/*
 * Turns a badge text into a number and broadcasts it on the session bus as a launcher-entry
 * signal. A text that yields no number still sends the signal, with count 0 and hidden, so an
 * earlier count goes away.
 */
#include "platform/linux/launcher_badge.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/dbus_support.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

// The number a badge text starts with: "7" and "99+" give 7 and 99; "" and text without a
// leading number give nothing.
std::optional<std::int64_t> badge_count(std::string_view label) {
    std::int64_t count = 0;
    const char* end = label.data() + label.size();
    const auto [rest, error] = std::from_chars(label.data(), end, count);
    // "12 new" stops at the space and is refused, since only a lone "+" may follow the digits;
    // "-3" parses but is negative, and a number beyond 64 bits sets the error.
    if (error != std::errc() || count < 0 || (rest != end && std::string_view(rest, end) != "+")) {
        return std::nullopt;
    }
    return count;
}

}  // namespace

void send_launcher_badge(GDBusConnection* session_bus, std::string_view desktop_id,
                         std::string_view label) {
    if (session_bus == nullptr || !dbus::is_nul_free_utf8(desktop_id)) {
        return;
    }
    const std::optional<std::int64_t> count = badge_count(label);
    const std::string app_uri = "application://" + std::string(desktop_id);

    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(count.value_or(0)));
    g_variant_builder_add(&properties, "{sv}", "count-visible",
                          g_variant_new_boolean(count.value_or(0) > 0));
    GError* error = nullptr;
    // The null destination makes this a broadcast; g_variant_new consumes the builder, so it needs
    // no clearing.
    g_dbus_connection_emit_signal(session_bus, nullptr, kLauncherEntryPath,
                                  "com.canonical.Unity.LauncherEntry", "Update",
                                  g_variant_new("(sa{sv})", app_uri.c_str(), &properties), &error);
    const GErrorPtr dropped(error);
}

}  // namespace tallowin::desktop::linux_platform
