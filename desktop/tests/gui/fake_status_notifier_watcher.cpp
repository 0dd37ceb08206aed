#include "fake_status_notifier_watcher.hpp"

#include <chrono>

#include "bus_test_support.hpp"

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
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)),
      thread_([this] { serve(); }) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kBusTimeout, [this] { return owns_name_; });
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher() {
    {
        // The loop must be running before it can be told to stop.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

bool FakeStatusNotifierWatcher::owns_name() const {
    std::lock_guard lock(mutex_);
    return owns_name_;
}

std::vector<std::string> FakeStatusNotifierWatcher::registered_items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void FakeStatusNotifierWatcher::serve() {
    g_main_context_push_thread_default(context_);
    ConnectionPtr connection = open_session_connection();
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {on_method_call, on_get_property, nullptr, {}};
    const guint registration =
        g_dbus_connection_register_object(connection.get(), "/StatusNotifierWatcher",
                                          info->interfaces[0], &vtable, this, nullptr, nullptr);
    const guint owner = g_bus_own_name_on_connection(
        connection.get(), kWatcherName, G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) {
            auto& self = *static_cast<FakeStatusNotifierWatcher*>(data);
            std::lock_guard lock(self.mutex_);
            self.owns_name_ = true;
            self.changed_.notify_all();
        },
        nullptr, this, nullptr);
    // Tells the constructor's caller, from inside the running loop, that it may be stopped.
    GSource* started = g_idle_source_new();
    g_source_set_callback(
        started,
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<FakeStatusNotifierWatcher*>(data);
            std::lock_guard lock(self.mutex_);
            self.started_ = true;
            self.changed_.notify_all();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    g_source_attach(started, context_);
    g_source_unref(started);
    g_main_loop_run(loop_);
    g_bus_unown_name(owner);
    g_dbus_connection_unregister_object(connection.get(), registration);
    g_dbus_node_info_unref(info);
    connection.reset();
    g_main_context_pop_thread_default(context_);
}

void FakeStatusNotifierWatcher::on_method_call(GDBusConnection*, const gchar*, const gchar*,
                                               const gchar*, const gchar* method_name,
                                               GVariant* parameters,
                                               GDBusMethodInvocation* invocation,
                                               gpointer user_data) {
    auto& self = *static_cast<FakeStatusNotifierWatcher*>(user_data);
    if (std::string_view(method_name) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        std::lock_guard lock(self.mutex_);
        self.items_.emplace_back(service);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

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
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (const std::string& item : self.items_) {
            g_variant_builder_add(&builder, "s", item.c_str());
        }
        return g_variant_builder_end(&builder);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s",
                property_name);
    return nullptr;
}

}  // namespace tallowin::desktop::linux_platform::testing
