/*
 * Plays the desktop's notification service for code under test, keeping what it was sent in
 * memory. service_ receives `this` and the handler table, so a bus call comes back through the
 * static on_method_call to the right object. A Notify is unpacked by notification_of and appended
 * to received_, which tests read as a copy. Signals take the opposite way, from the test through
 * service_ to the bus. mutex_ guards received_ alone, since capabilities_ is constant.
 */
#include "fake_notification_server.hpp"

#include <utility>

namespace tallowin::desktop::linux_platform::testing {

namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kServerInterface = "org.freedesktop.Notifications";

// Must agree with the code below: the eight "in" arguments of Notify are the ones notification_of
// unpacks, in the same order and types.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities">
      <arg name="capabilities" type="as" direction="out"/>
    </method>
    <method name="Notify">
      <arg name="app_name" type="s" direction="in"/>
      <arg name="replaces_id" type="u" direction="in"/>
      <arg name="app_icon" type="s" direction="in"/>
      <arg name="summary" type="s" direction="in"/>
      <arg name="body" type="s" direction="in"/>
      <arg name="actions" type="as" direction="in"/>
      <arg name="hints" type="a{sv}" direction="in"/>
      <arg name="expire_timeout" type="i" direction="in"/>
      <arg name="id" type="u" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg name="id" type="u" direction="in"/>
    </method>
    <signal name="ActionInvoked">
      <arg name="id" type="u"/>
      <arg name="action_key" type="s"/>
    </signal>
    <signal name="NotificationClosed">
      <arg name="id" type="u"/>
      <arg name="reason" type="u"/>
    </signal>
  </interface>
</node>
)xml";

// Copies everything it keeps, so the result outlives `parameters`. The id stays 0 here;
// on_method_call assigns it.
ReceivedNotification notification_of(GVariant* parameters) {
    ReceivedNotification received;
    const gchar* app_name = nullptr;
    const gchar* icon = nullptr;
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    GVariantIter* actions = nullptr;
    GVariantIter* hints = nullptr;
    // "&s" lends pointers into `parameters`, which must not be freed, while "as" and "a{sv}" each
    // allocate an iterator that is freed below.
    g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app_name, &received.replaces_id, &icon,
                  &summary, &body, &actions, &hints, &received.expire_timeout);
    received.app_name = app_name;
    received.icon = icon;
    received.summary = summary;
    received.body = body;
    const gchar* action = nullptr;
    // Stays flat: an action sent as the key "open" and the label "Open" becomes two entries.
    while (g_variant_iter_loop(actions, "&s", &action)) {
        received.actions.emplace_back(action);
    }
    received.hint_count = g_variant_iter_n_children(hints);
    g_variant_iter_free(actions);
    g_variant_iter_free(hints);
    return received;
}

}  // namespace

FakeNotificationServer::FakeNotificationServer(std::vector<std::string> capabilities)
    : capabilities_(std::move(capabilities)),
      service_({.name = kServerName,
                .path = kServerPath,
                .introspection = kIntrospection,
                .vtable = &vtable(),
                .user_data = this}) {}

// One static table serves every instance, because the object arrives as user_data. The two null
// entries are the property handlers; the interface declares no properties.
const GDBusInterfaceVTable& FakeNotificationServer::vtable() {
    static const GDBusInterfaceVTable handlers = {on_method_call, nullptr, nullptr, {}};
    return handlers;
}

bool FakeNotificationServer::owns_name() const {
    return service_.owns_name();
}

// Returns a snapshot, so a caller can walk it while further notifications arrive.
std::vector<ReceivedNotification> FakeNotificationServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

// The id is not looked up in received_, so a test can also signal one that was never handed out.
void FakeNotificationServer::invoke_action(std::uint32_t id, const std::string& action) {
    service_.emit_signal(kServerInterface, "ActionInvoked",
                         g_variant_new("(us)", id, action.c_str()));
}

// Only emits the signal; the notification stays in received_. The suffix in 2U matters, as "u"
// reads an unsigned 32-bit argument.
void FakeNotificationServer::close(std::uint32_t id) {
    service_.emit_signal(kServerInterface, "NotificationClosed", g_variant_new("(uu)", id, 2U));
}

// Each path must answer the invocation exactly once, since returning a value also gives up the
// reference to it.
void FakeNotificationServer::on_method_call(GDBusConnection*, const gchar*, const gchar*,
                                            const gchar*, const gchar* method_name,
                                            GVariant* parameters, GDBusMethodInvocation* invocation,
                                            gpointer user_data) {
    auto& self = *static_cast<FakeNotificationServer*>(user_data);
    const std::string_view method(method_name);
    if (method == "GetCapabilities") {
        GVariantBuilder list;
        g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
        for (const std::string& capability : self.capabilities_) {
            g_variant_builder_add(&list, "s", capability.c_str());
        }
        // g_variant_new consumes the builder, so it needs no clearing. The reply is a tuple
        // holding the array.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
        return;
    }
    if (method == "Notify") {
        ReceivedNotification received = notification_of(parameters);
        std::uint32_t id = 0;
        {
            std::lock_guard lock(self.mutex_);
            // Size and append share one lock, so no two calls get the same id. Nothing is removed,
            // so the third Notify gets 3 even when its replaces_id is 1.
            id = static_cast<std::uint32_t>(self.received_.size() + 1);
            received.id = id;
            self.received_.push_back(std::move(received));
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        return;
    }
    // CloseNotification ends here: it gets an empty reply, with no signal and no change to
    // received_.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace tallowin::desktop::linux_platform::testing
