/*
 * Puts a tray icon on the session bus by exporting an object, owning a per-process bus name and
 * watching for the watcher. GDBus calls back with a raw pointer to the State that SniTray owns:
 * hosts read the icon, tooltip and menu path through on_get_property, and clicks reach the
 * config's handler through on_method_call. Registration waits until both the name and the watcher
 * are there, in whichever order they come, and is repeated when the watcher returns. The
 * destructor of State withdraws the registrations before the data they use is freed.
 */
#include "platform/linux/sni_tray.hpp"

#include <unistd.h>

#include <string>
#include <utility>

#include "platform/linux/dbus_menu.hpp"
#include "platform/linux/dbus_support.hpp"
#include "platform/linux/sni_pixmap.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kTitle = "Tallowin";
// A host that does not answer within this time is treated as absent.
constexpr gint kHostQueryTimeoutMs = 1000;

// GDBus refuses undeclared members and wrongly typed arguments by this description before the
// callbacks run. Its names and types must agree with the branches of on_method_call and
// on_get_property: a property declared here without a branch there ends in the unknown-property
// error.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Activate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="SecondaryActivate">
      <arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/>
    </method>
    <method name="Scroll">
      <arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/>
    </method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus">
      <arg name="status" type="s"/>
    </signal>
  </interface>
</node>
)xml";

// Process 4321 gives "org.kde.StatusNotifierItem-4321-1"; the process id is the only part that
// varies.
std::string item_bus_name() {
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
}

// Ends the asynchronous registration call and releases whichever of reply or error came back. It
// uses no State pointer, so a reply that arrives after the tray is destroyed touches no freed
// data.
void finish_call(GObject* source, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &error);
    if (reply != nullptr) {
        g_variant_unref(reply);
    }
    // A watcher that refuses the item leaves the tray without a host; nothing more to do.
    GErrorPtr owned(error);
}

// The body of a synchronous call's reply, or null when the call failed or timed out.
dbus::VariantPtr call_sync(GDBusConnection* bus, const char* destination, const char* path,
                           const char* interface, const char* method, GVariant* parameters,
                           const char* reply_type) {
    // The call consumes `parameters` when it is floating, as g_variant_new returns it.
    // NO_AUTO_START keeps a mere query from launching the service, and a reply of another type
    // than `reply_type` counts as a failure.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, destination, path, interface, method, parameters, G_VARIANT_TYPE(reply_type),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kHostQueryTimeoutMs, nullptr, &error);
    GErrorPtr owned(error);
    return dbus::VariantPtr(reply);
}

}  // namespace

bool tray_host_available(GDBusConnection* session_bus) {
    if (session_bus == nullptr) {
        return false;
    }
    // The bus itself answers this one, so a missing watcher is noticed without calling it. Each of
    // the two queries may take 1000 ms, which makes about 2000 ms the longest wait.
    const dbus::VariantPtr has_owner = call_sync(
        session_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kWatcherName), "(b)");
    if (!has_owner) {
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(has_owner.get(), "(b)", &owned);
    if (!owned) {
        return false;
    }
    const dbus::VariantPtr reply =
        call_sync(session_bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                  g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"), "(v)");
    if (!reply) {
        return false;
    }
    // Properties.Get can wrap a value of any type, so the type is checked before the boolean is
    // read. Unpacking "(v)" hands over a new reference, which owned_value releases.
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    const dbus::VariantPtr owned_value(value);
    return g_variant_is_of_type(value, G_VARIANT_TYPE("b")) && g_variant_get_boolean(value);
}

// What the GDBus callbacks reach through their user_data. It stays at one heap address while
// ownership moves from create to SniTray, so the pointers given to GDBus remain valid.
struct SniTray::State {
    // Declared first so it outlives the menu and every registration below.
    GObjectPtr<GDBusConnection> bus;
    platform::TrayConfig config;
    dbus::VariantPtr icon_pixmap;
    std::unique_ptr<DbusMenu> menu;
    std::string bus_name = item_bus_name();
    dbus::NodeInfoPtr node_info;
    // In these ids zero means not registered, which lets the destructor clean up after a create
    // that gave up halfway.
    guint registration_id = 0;
    guint name_owner_id = 0;
    guint watcher_watch_id = 0;
    bool name_acquired = false;
    bool watcher_present = false;

    // Runs while the members, the bus among them, are still alive. Leaving out one of these
    // releases would let a later bus event call back with a pointer to freed memory.
    ~State() {
        if (watcher_watch_id != 0) {
            g_bus_unwatch_name(watcher_watch_id);
        }
        if (name_owner_id != 0) {
            g_bus_unown_name(name_owner_id);
        }
        if (registration_id != 0) {
            g_dbus_connection_unregister_object(bus.get(), registration_id);
        }
    }

    // The watcher learns of the item only by its well-known name, so both must be there.
    void register_with_watcher() const {
        // If the name is acquired first, that call returns here and the one from
        // on_watcher_appeared sends the request; in the other order on_name_acquired sends it.
        if (!name_acquired || !watcher_present) {
            return;
        }
        g_dbus_connection_call(bus.get(), kWatcherName, kWatcherPath, kWatcherName,
                               "RegisterStatusNotifierItem", g_variant_new("(s)", bus_name.c_str()),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, finish_call, nullptr);
    }

    // The array needs its element type spelled out, because an empty one has no child to infer it
    // from.
    GVariant* tooltip() const {
        return g_variant_new("(s@a(iiay)ss)", "",
                             g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                             config.tooltip.c_str(), "");
    }

    // Calls the icon handler through a copy, so a handler that destroys the tray is safe.
    void deliver(platform::MouseButton button) const {
        const auto handler = config.on_icon_event;
        if (handler) {
            handler(platform::TrayIconEvent{platform::TrayIconEventKind::Click, button,
                                            platform::ButtonState::Up});
        }
    }
};

namespace {

void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                    const gchar* method_name, GVariant*, GDBusMethodInvocation* invocation,
                    gpointer user_data) {
    const auto& state = *static_cast<const SniTray::State*>(user_data);
    const std::string_view method(method_name);
    if (method != "Activate" && method != "SecondaryActivate" && method != "ContextMenu" &&
        method != "Scroll") {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s", method_name);
        return;
    }
    // The host shows the menu on ContextMenu by itself; scrolling means nothing here.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The host already has its reply and does not wait for the handler. Nothing may use `state`
    // after deliver, since the handler can destroy the tray.
    if (method == "Activate") {
        state.deliver(platform::MouseButton::Left);
    } else if (method == "SecondaryActivate") {
        state.deliver(platform::MouseButton::Middle);
    }
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* property_name, GError** error, gpointer user_data) {
    const auto& state = *static_cast<const SniTray::State*>(user_data);
    const std::string_view name(property_name);
    if (name == "Category") {
        return g_variant_new_string("ApplicationStatus");
    }
    if (name == "Id") {
        return g_variant_new_string(state.config.id.c_str());
    }
    if (name == "Title") {
        return g_variant_new_string(kTitle);
    }
    if (name == "Status") {
        return g_variant_new_string("Active");
    }
    if (name == "IconPixmap") {
        // The other branches return new, floating values that GDBus takes over. This one already
        // belongs to State, so without the extra reference the first read would release State's
        // own.
        return g_variant_ref(state.icon_pixmap.get());
    }
    if (name == "ToolTip") {
        return state.tooltip();
    }
    if (name == "ItemIsMenu") {
        return g_variant_new_boolean(state.config.menu_on_left_click);
    }
    if (name == "Menu") {
        return g_variant_new_object_path(DbusMenu::kObjectPath);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s",
                property_name);
    return nullptr;
}

const GDBusInterfaceVTable kVTable = {on_method_call, on_get_property, nullptr, {}};

void on_name_acquired(GDBusConnection*, const gchar*, gpointer user_data) {
    auto& state = *static_cast<SniTray::State*>(user_data);
    state.name_acquired = true;
    state.register_with_watcher();
}

void on_name_lost(GDBusConnection*, const gchar*, gpointer user_data) {
    static_cast<SniTray::State*>(user_data)->name_acquired = false;
}

// GLib also calls this after the watch begins if the watcher is already running, so create needs
// no separate check.
void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer user_data) {
    auto& state = *static_cast<SniTray::State*>(user_data);
    state.watcher_present = true;
    state.register_with_watcher();
}

void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer user_data) {
    static_cast<SniTray::State*>(user_data)->watcher_present = false;
}

}  // namespace

std::expected<std::unique_ptr<SniTray>, platform::Error> SniTray::create(
    GDBusConnection* session_bus, platform::TrayConfig config) {
    if (session_bus == nullptr) {
        return std::unexpected(platform::Error{"tray: no session bus"});
    }
    if (!dbus::is_nul_free_utf8(config.id) || !dbus::is_nul_free_utf8(config.tooltip)) {
        return std::unexpected(platform::Error{"tray: the id or tooltip is not valid UTF-8"});
    }
    auto icon_pixmap = sni_icon_pixmap(config.icon);
    if (!icon_pixmap) {
        return std::unexpected(icon_pixmap.error());
    }
    auto node_info = dbus::parse_node_info(kIntrospection);
    if (!node_info) {
        return std::unexpected(node_info.error());
    }

    auto state = std::make_unique<State>();
    state->bus.reset(G_DBUS_CONNECTION(g_object_ref(session_bus)));
    state->icon_pixmap = std::move(*icon_pixmap);
    state->node_info = std::move(*node_info);
    // The menu is created while `config` still holds its entries and handler; only afterwards is
    // `config` moved into State.
    auto menu = DbusMenu::create(session_bus, config.menu, config.on_menu_event);
    if (!menu) {
        return std::unexpected(menu.error());
    }
    state->menu = std::move(*menu);
    state->config = std::move(config);

    GError* error = nullptr;
    // The object is exported before the name is requested, so a host that learns the name finds
    // the item behind it. No free function is passed with the State pointer, because ownership
    // stays with the unique_ptr.
    state->registration_id =
        g_dbus_connection_register_object(session_bus, kItemPath, state->node_info->interfaces[0],
                                          &kVTable, state.get(), nullptr, &error);
    if (state->registration_id == 0) {
        return std::unexpected(platform::Error{"tray: " + dbus::take_error_text(error)});
    }
    // This call and the watch below return an id at once. Their callbacks come later from the main
    // loop, so the item is registered only once that loop runs.
    state->name_owner_id = g_bus_own_name_on_connection(
        session_bus, state->bus_name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, on_name_acquired,
        on_name_lost, state.get(), nullptr);
    state->watcher_watch_id = g_bus_watch_name_on_connection(
        session_bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared,
        on_watcher_vanished, state.get(), nullptr);
    return std::unique_ptr<SniTray>(new SniTray(std::move(state)));
}

SniTray::SniTray(std::unique_ptr<State> state) : state_(std::move(state)) {}

SniTray::~SniTray() = default;

platform::Result<> SniTray::set_tooltip(std::string_view tooltip) {
    if (!dbus::is_nul_free_utf8(tooltip)) {
        return std::unexpected(platform::Error{"tray: the tooltip is not valid UTF-8"});
    }
    // The text is stored before the signal goes out, because NewToolTip carries no text: a host
    // that reacts by reading ToolTip must find the new one. The null destination makes the signal
    // a broadcast.
    state_->config.tooltip = std::string(tooltip);
    GError* error = nullptr;
    if (!g_dbus_connection_emit_signal(state_->bus.get(), nullptr, kItemPath, kItemInterface,
                                       "NewToolTip", nullptr, &error)) {
        return std::unexpected(platform::Error{"tray: " + dbus::take_error_text(error)});
    }
    return {};
}

}  // namespace tallowin::desktop::linux_platform
