#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/platform.hpp"

// Small helpers for the GDBus code of the Linux platform: owning handles for GVariant and
// introspection data, error texts, and the check a text needs before it becomes a D-Bus string.
namespace tallowin::desktop::linux_platform::dbus {

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
// Owns one strong reference; adopt floating values with g_variant_ref_sink first.
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct NodeInfoUnref {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
using NodeInfoPtr = std::unique_ptr<GDBusNodeInfo, NodeInfoUnref>;

// True when `text` is valid UTF-8 without NUL bytes: what a D-Bus string, a desktop entry
// value and GLib's C-string calls can carry unchanged.
inline bool is_nul_free_utf8(std::string_view text) {
    return g_utf8_validate_len(text.data(), text.size(), nullptr) != FALSE;
}

// The message of a GError, taking ownership of it; "unknown error" for a null error.
inline std::string take_error_text(GError* error) {
    GErrorPtr owned(error);
    return owned ? std::string(owned->message) : std::string("unknown error");
}

// Parses introspection XML that is part of the program.
inline platform::Result<NodeInfoPtr> parse_node_info(const char* xml) {
    GError* error = nullptr;
    NodeInfoPtr info(g_dbus_node_info_new_for_xml(xml, &error));
    if (!info) {
        return std::unexpected(platform::Error{"introspection data: " + take_error_text(error)});
    }
    return info;
}

}  // namespace tallowin::desktop::linux_platform::dbus
