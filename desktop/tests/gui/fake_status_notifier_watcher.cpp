/*
 * Stands in for the desktop's registry of tray items, so that a tray icon can register without a
 * real panel. service_ routes bus calls and property reads to two static handlers, which find
 * their object through user_data. Registrations are appended to items_ and come back either over
 * the bus as a property or directly through registered_items. mutex_ guards that list on both
 * sides, while the host flag is fixed at construction and read without it.
 */
#include "fake_status_notifier_watcher.hpp"

#include <string_view>

namespace tallowin::desktop::linux_platform::testing {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg name="service" type="s" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg name="service" type="s" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered">
      <arg type="s"/>
    </signal>
  </interface>
</node>
)xml";

}  // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(HostRegistered host)
    : host_registered_(host == HostRegistered::Yes),
      service_({.name = kWatcherName,
                .path = "/StatusNotifierWatcher",
                .introspection = kIntrospection,
                .vtable = &vtable(),
                .user_data = this}) {}

const GDBusInterfaceVTable& FakeStatusNotifierWatcher::vtable() {
    // The null third entry is the property setter: the introspection declares all three properties
    // read-only.
    static const GDBusInterfaceVTable handlers = {on_method_call, on_get_property, nullptr, {}};
    return handlers;
}

bool FakeStatusNotifierWatcher::owns_name() const {
    return service_.owns_name();
}

// Returns a copy taken under the lock, so the caller's list does not change as items register.
std::vector<std::string> FakeStatusNotifierWatcher::registered_items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void FakeStatusNotifierWatcher::on_method_call(GDBusConnection*, const gchar*, const gchar*,
                                               const gchar*, const gchar* method_name,
                                               GVariant* parameters,
                                               GDBusMethodInvocation* invocation,
                                               gpointer user_data) {
    auto& self = *static_cast<FakeStatusNotifierWatcher*>(user_data);
    if (std::string_view(method_name) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        // `service` points into `parameters` and is copied on the next lines. It is stored as
        // sent, and a name registered twice appears twice.
        g_variant_get(parameters, "(&s)", &service);
        std::lock_guard lock(self.mutex_);
        self.items_.emplace_back(service);
    }
    // The lock is already released here, and the item is stored before its caller gets the reply.
    // RegisterStatusNotifierHost gets the same empty reply but leaves host_registered_ as it was.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Follows the GDBus getter contract: either a new value, or null with `error` set.
GVariant* FakeStatusNotifierWatcher::on_get_property(GDBusConnection*, const gchar*, const gchar*,
                                                     const gchar*, const gchar* property_name,
                                                     GError** error, gpointer user_data) {
    auto& self = *static_cast<FakeStatusNotifierWatcher*>(user_data);
    const std::string_view name(property_name);
    if (name == "IsStatusNotifierHostRegistered") {
        return g_variant_new_boolean(self.host_registered_);
    }
    if (name == "ProtocolVersion") {
        return g_variant_new_int32(0);
    }
    if (name == "RegisteredStatusNotifierItems") {
        std::lock_guard lock(self.mutex_);
        GVariantBuilder builder;
        // Naming the type up front lets an empty items_ still produce a valid empty "as" array.
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const std::string& item : self.items_) {
            g_variant_builder_add(&builder, "s", item.c_str());
        }
        // A property value is the bare array, not wrapped in a tuple as a method reply would be.
        return g_variant_builder_end(&builder);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s",
                property_name);
    return nullptr;
}

}  // namespace tallowin::desktop::linux_platform::testing
