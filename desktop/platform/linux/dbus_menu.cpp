/*
 * Answers a menu host's D-Bus calls for a fixed list of items, building each reply from the list
 * held in State. DbusMenu::create checks the item texts, registers the State with GDBus as
 * callback data and hands it to the DbusMenu, whose destructor unregisters it. In between,
 * on_method_call picks a State method by name, and that method unpacks its arguments, checks the
 * ids and answers the invocation. Clicks go the other way, out through deliver_clicks, once the
 * reply has been handed over. The State's methods are const, as the items do not change after
 * registration.
 */
#include "platform/linux/dbus_menu.hpp"

#include <cstdint>
#include <utility>

#include "platform/linux/dbus_support.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

// GDBus checks incoming calls against this XML before on_method_call runs, so the argument types
// here and the format strings in the g_variant_get calls below must change together.
constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
    <signal name="ItemActivationRequested">
      <arg name="id" type="i"/>
      <arg name="timestamp" type="u"/>
    </signal>
  </interface>
</node>
)xml";

// Lies outside the item range, which starts at 1, so an item's index is its id minus one.
constexpr std::int32_t kRootId = 0;
// The layout never changes, so it keeps its first revision.
constexpr std::uint32_t kLayoutRevision = 1;
constexpr std::uint32_t kProtocolVersion = 3;

// A label is shown with '_' marking a mnemonic; doubling it shows the character itself.
std::string escape_mnemonics(std::string_view text) {
    // "my_file" becomes "my__file"; the reserve counts only the input, so the string may still
    // grow.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '_') {
            out += '_';
        }
    }
    return out;
}

// The "&s" format borrows each string from `array` and emplace_back copies it, so the result stays
// valid after the array is released.
std::vector<std::string> strings_of(GVariant* array) {
    std::vector<std::string> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    const gchar* text = nullptr;
    while (g_variant_iter_next(&iter, "&s", &text)) {
        out.emplace_back(text);
    }
    return out;
}

// Order and duplicates are kept, so an id that a host repeats is handled once per mention.
std::vector<std::int32_t> ints_of(GVariant* array) {
    std::vector<std::int32_t> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, array);
    gint32 value = 0;
    while (g_variant_iter_next(&iter, "i", &value)) {
        out.push_back(value);
    }
    return out;
}

// Returns a floating value that the "@ai" of the caller's g_variant_new takes over. Because the
// builder is given its type, an empty list still yields a proper "ai".
GVariant* int_array(const std::vector<std::int32_t>& values) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("ai"));
    for (std::int32_t value : values) {
        g_variant_builder_add(&builder, "i", value);
    }
    return g_variant_builder_end(&builder);
}

// A filter without names lets everything through. A filter holding one unknown name is not empty,
// and so matches nothing.
bool wanted(const std::vector<std::string>& filter, std::string_view name) {
    if (filter.empty()) {
        return true;
    }
    for (const std::string& entry : filter) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

// Answering gives the invocation back to GDBus, so a caller must return right after this and not
// answer a second time.
void return_unknown_id(GDBusMethodInvocation* invocation, std::int32_t id) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "unknown menu item %d", id);
}

}  // namespace

// GDBus keeps a raw pointer to this object, so it must stay at one address while registered.
// Moving the unique_ptr that owns it does not move the object.
struct DbusMenu::State {
    GObjectPtr<GDBusConnection> bus;
    std::vector<platform::MenuItem> items;
    std::function<void(std::string_view)> on_clicked;
    dbus::NodeInfoPtr node_info;
    // Zero is GDBus's failure value. It stays zero only until create registers the object, and
    // create builds no DbusMenu if that fails.
    guint registration_id = 0;

    // The lower bound is tested before the cast to unsigned and keeps out the root and negative
    // ids. With three items, 1 to 3 pass while 0 and 4 do not.
    bool is_item(std::int32_t id) const {
        return id >= 1 && static_cast<std::size_t>(id) <= items.size();
    }
    bool is_known(std::int32_t id) const { return id == kRootId || is_item(id); }
    // Does no range check, so call it only when is_item(id) holds; id 1 reads items[0].
    const platform::MenuItem& item(std::int32_t id) const {
        return items[static_cast<std::size_t>(id - 1)];
    }

    // The a{sv} of one known id, limited to `filter` unless it is empty.
    GVariant* properties(std::int32_t id, const std::vector<std::string>& filter) const {
        // The result is floating. A tuple that takes it through "@a{sv}" adopts it, while a caller
        // that keeps it must sink it first, as get_property does.
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        if (id == kRootId) {
            if (wanted(filter, "children-display")) {
                g_variant_builder_add(&builder, "{sv}", "children-display",
                                      g_variant_new_string("submenu"));
            }
        } else {
            if (wanted(filter, "label")) {
                // g_variant_new_string needs valid UTF-8, which create has checked for each text;
                // doubling an underscore cannot break that.
                const std::string label = escape_mnemonics(item(id).text);
                g_variant_builder_add(&builder, "{sv}", "label",
                                      g_variant_new_string(label.c_str()));
            }
            if (wanted(filter, "enabled")) {
                g_variant_builder_add(&builder, "{sv}", "enabled", g_variant_new_boolean(TRUE));
            }
            if (wanted(filter, "visible")) {
                g_variant_builder_add(&builder, "{sv}", "visible", g_variant_new_boolean(TRUE));
            }
        }
        return g_variant_builder_end(&builder);
    }

    // The (ia{sv}av) of one known id; a negative depth means every level. The menu is flat: the
    // root's children are the items, and an item has none.
    GVariant* layout(std::int32_t id, std::int32_t depth,
                     const std::vector<std::string>& filter) const {
        GVariantBuilder children;
        g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
        // Depth 0 gives the root alone. There is just one level below it, so depths 1 and -1 give
        // the same answer: with two items, children 1 and 2.
        if (id == kRootId && depth != 0) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                const auto child_id = static_cast<std::int32_t>(i + 1);
                g_variant_builder_add(&children, "v", item_layout(child_id, filter));
            }
        }
        return g_variant_new("(i@a{sv}@av)", id, properties(id, filter),
                             g_variant_builder_end(&children));
    }

    // An item's node has an empty child array. Its element type is passed explicitly because
    // GVariant cannot infer one from zero children.
    GVariant* item_layout(std::int32_t id, const std::vector<std::string>& filter) const {
        return g_variant_new("(i@a{sv}@av)", id, properties(id, filter),
                             g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
    }

    // Calls the click handler through a copy, so a handler that destroys the menu is safe.
    void deliver_clicks(const std::vector<std::string>& item_ids) const {
        // `item_ids` lives in the caller's frame and the handler is copied here, so the loop reads
        // nothing from the State. That matters in a group of several clicks, where the first may
        // destroy the menu. An empty handler drops the clicks.
        const auto handler = on_clicked;
        for (const std::string& item_id : item_ids) {
            if (handler) {
                handler(item_id);
            }
        }
    }

    void get_layout(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        gint32 parent = 0;
        gint32 depth = 0;
        GVariant* names = nullptr;
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
        // "@as" hands out a new reference; owning it at once releases it on the error return as
        // well.
        const dbus::VariantPtr owned_names(names);
        if (!is_known(parent)) {
            return_unknown_id(invocation, parent);
            return;
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(u@(ia{sv}av))", kLayoutRevision,
                                      layout(parent, depth, strings_of(names))));
    }

    void get_group_properties(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        GVariant* ids_value = nullptr;
        GVariant* names = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids_value, &names);
        const dbus::VariantPtr owned_ids(ids_value);
        const dbus::VariantPtr owned_names(names);
        std::vector<std::int32_t> ids = ints_of(ids_value);
        // An empty id list asks for the whole menu, root included: with two items it becomes 0, 1,
        // 2.
        if (ids.empty()) {
            for (std::int32_t id = kRootId; static_cast<std::size_t>(id) <= items.size(); ++id) {
                ids.push_back(id);
            }
        }
        const std::vector<std::string> filter = strings_of(names);
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
        for (std::int32_t id : ids) {
            // Unknown ids are left out instead of failing the call: with three items, a request
            // for 1 and 9 is answered for 1 alone.
            if (is_known(id)) {
                g_variant_builder_add(&builder, "(i@a{sv})", id, properties(id, filter));
            }
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&builder)));
    }

    void get_property(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        gint32 id = 0;
        const gchar* name = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &name);
        if (!is_known(id)) {
            return_unknown_id(invocation, id);
            return;
        }
        // The one-name filter leaves at most one entry in the dictionary. The value is floating,
        // so it is sunk before VariantPtr owns it and later drops that reference.
        const dbus::VariantPtr all(g_variant_ref_sink(properties(id, {name})));
        GVariant* value = g_variant_lookup_value(all.get(), name, nullptr);
        // Covers both a name this menu does not use and one that does not apply to the id, such as
        // "label" on the root.
        if (value == nullptr) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR,
                                                  G_DBUS_ERROR_INVALID_ARGS,
                                                  "menu item %d has no property %s", id, name);
            return;
        }
        // The "v" wrapper holds its own reference to the value, so the one returned by the lookup
        // is released afterwards.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
        g_variant_unref(value);
    }

    void event(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        gint32 id = 0;
        const gchar* event_id = nullptr;
        GVariant* data = nullptr;
        guint32 timestamp = 0;
        g_variant_get(parameters, "(i&svu)", &id, &event_id, &data, &timestamp);
        const dbus::VariantPtr owned_data(data);
        if (!is_known(id)) {
            return_unknown_id(invocation, id);
            return;
        }
        std::vector<std::string> clicked;
        // Other event names, and a click on the root, are acknowledged without any effect. The id
        // text is copied into `clicked` so that it outlives the menu.
        if (is_item(id) && std::string_view(event_id) == "clicked") {
            clicked.push_back(item(id).id);
        }
        // The reply goes first because the handler may run long or destroy the menu. After
        // deliver_clicks nothing here may touch the State.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        deliver_clicks(clicked);
    }

    void event_group(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        GVariant* events = nullptr;
        g_variant_get(parameters, "(@a(isvu))", &events);
        const dbus::VariantPtr owned_events(events);
        std::vector<std::int32_t> id_errors;
        std::vector<std::string> clicked;
        GVariantIter iter;
        g_variant_iter_init(&iter, events);
        gint32 id = 0;
        const gchar* event_id = nullptr;
        GVariant* data = nullptr;
        guint32 timestamp = 0;
        while (g_variant_iter_next(&iter, "(i&svu)", &id, &event_id, &data, &timestamp)) {
            // Each round's "v" yields a new reference, which this loop must release itself.
            // `event_id` is only borrowed from `events`, which stays owned for the whole method.
            g_variant_unref(data);
            if (!is_known(id)) {
                id_errors.push_back(id);
            } else if (is_item(id) && std::string_view(event_id) == "clicked") {
                clicked.push_back(item(id).id);
            }
        }
        // The call fails only if it has events and all of them name unknown ids. With three items,
        // events for 1 and 9 deliver the click on 1 and report 9, an event for 9 alone is an
        // error, and an empty group succeeds with an empty list.
        if (!id_errors.empty() && id_errors.size() == g_variant_n_children(events)) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR,
                                                  G_DBUS_ERROR_INVALID_ARGS,
                                                  "no event names a known menu item");
            return;
        }
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(@ai)", int_array(id_errors)));
        deliver_clicks(clicked);
    }

    void about_to_show(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        gint32 id = 0;
        g_variant_get(parameters, "(i)", &id);
        if (!is_known(id)) {
            return_unknown_id(invocation, id);
            return;
        }
        // FALSE tells the host that the layout it has fetched is still current, which holds
        // because the items never change.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    }

    void about_to_show_group(GVariant* parameters, GDBusMethodInvocation* invocation) const {
        GVariant* ids_value = nullptr;
        g_variant_get(parameters, "(@ai)", &ids_value);
        const dbus::VariantPtr owned_ids(ids_value);
        std::vector<std::int32_t> id_errors;
        // Unlike about_to_show, an unknown id never fails the call, even when no id is known; it
        // is listed in the second array. The first array, the ids needing an update, is empty for
        // the same reason that about_to_show answers FALSE.
        for (std::int32_t id : ints_of(ids_value)) {
            if (!is_known(id)) {
                id_errors.push_back(id);
            }
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@ai@ai)", int_array({}), int_array(id_errors)));
    }
};

namespace {

// `user_data` is the State pointer given at registration, valid until ~DbusMenu unregisters it.
// Each branch must answer the invocation exactly once. A click handler may have destroyed the
// State by the time event or event_group returns, so nothing may use `state` after the dispatch.
void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                    const gchar* method_name, GVariant* parameters,
                    GDBusMethodInvocation* invocation, gpointer user_data) {
    const auto& state = *static_cast<const DbusMenu::State*>(user_data);
    const std::string_view method(method_name);
    if (method == "GetLayout") {
        state.get_layout(parameters, invocation);
    } else if (method == "GetGroupProperties") {
        state.get_group_properties(parameters, invocation);
    } else if (method == "GetProperty") {
        state.get_property(parameters, invocation);
    } else if (method == "Event") {
        state.event(parameters, invocation);
    } else if (method == "EventGroup") {
        state.event_group(parameters, invocation);
    } else if (method == "AboutToShow") {
        state.about_to_show(parameters, invocation);
    } else if (method == "AboutToShowGroup") {
        state.about_to_show_group(parameters, invocation);
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s", method_name);
    }
}

// The values are constants, so the State is not needed. A null return must come with `error` set,
// which is how GDBus tells a failure from a value.
GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* property_name, GError** error, gpointer) {
    const std::string_view name(property_name);
    if (name == "Version") {
        return g_variant_new_uint32(kProtocolVersion);
    }
    if (name == "TextDirection") {
        return g_variant_new_string("ltr");
    }
    if (name == "Status") {
        return g_variant_new_string("normal");
    }
    if (name == "IconThemePath") {
        return g_variant_new_strv(nullptr, 0);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s",
                property_name);
    return nullptr;
}

// The null entry is the property setter, not needed because the XML declares each property as
// read-only.
const GDBusInterfaceVTable kVTable = {on_method_call, on_get_property, nullptr, {}};

}  // namespace

platform::Result<std::unique_ptr<DbusMenu>> DbusMenu::create(
    GDBusConnection* bus, std::vector<platform::MenuItem> items,
    std::function<void(std::string_view item_id)> on_clicked) {
    if (bus == nullptr) {
        return std::unexpected(platform::Error{"tray menu: no session bus"});
    }
    // Checked up front because building the label later has no way to report an error. The item
    // ids need no such check, since they go to the click handler and not onto the bus.
    for (const platform::MenuItem& entry : items) {
        if (!dbus::is_nul_free_utf8(entry.text)) {
            return std::unexpected(platform::Error{"tray menu: an item text is not valid UTF-8"});
        }
    }
    auto node_info = dbus::parse_node_info(kIntrospection);
    if (!node_info) {
        return std::unexpected(node_info.error());
    }
    auto state = std::make_unique<State>();
    // Holds a reference of its own, so the connection still exists when the destructor unregisters
    // the object.
    state->bus.reset(G_DBUS_CONNECTION(g_object_ref(bus)));
    state->items = std::move(items);
    state->on_clicked = std::move(on_clicked);
    state->node_info = std::move(*node_info);

    GError* error = nullptr;
    // No free function is passed, so the State remains owned here and must outlive the
    // registration. Calls are dispatched from the main context, hence none arrives before create
    // returns to it.
    state->registration_id = g_dbus_connection_register_object(
        bus, kObjectPath, state->node_info->interfaces[0], &kVTable, state.get(), nullptr, &error);
    // Returning here frees a State that GDBus never took, so there is nothing to unregister.
    if (state->registration_id == 0) {
        return std::unexpected(platform::Error{"tray menu: " + dbus::take_error_text(error)});
    }
    return std::unique_ptr<DbusMenu>(new DbusMenu(std::move(state)));
}

DbusMenu::DbusMenu(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The body runs before `state_` is destroyed, so GDBus gives up its pointer to the State before
// the memory goes.
DbusMenu::~DbusMenu() {
    g_dbus_connection_unregister_object(state_->bus.get(), state_->registration_id);
}

}  // namespace tallowin::desktop::linux_platform
