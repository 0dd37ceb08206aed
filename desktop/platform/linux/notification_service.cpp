/*
 * Sends a notification in two asynchronous steps: show asks the server for its capabilities, and
 * the answer decides how the body is written before Notify goes out. One heap record travels
 * through both calls, and each callback takes ownership of it first, so it is freed on every path.
 * The id in the server's reply enters a set, which the signal handler consults to tell this
 * service's notifications from those of other programs.
 */
#include "platform/linux/notification_service.hpp"

#include <memory>
#include <string>
#include <utility>

#include "platform/linux/dbus_support.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

constexpr const char* kAppName = "Tallowin";
constexpr const char* kDefaultAction = "default";
constexpr const char* kDefaultActionLabel = "Open";
constexpr std::int32_t kServerDefaultExpiry = -1;

// A D-Bus string must be valid UTF-8 without NUL bytes.
std::string dbus_text(std::string_view text) {
    if (dbus::is_nul_free_utf8(text)) {
        return std::string(text);
    }
    // The length is passed because a view need not end in NUL. Invalid bytes and embedded NULs
    // become U+FFFD, so the three bytes 'a', NUL, 'b' keep their 'b' instead of ending after 'a'.
    GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    std::string out(valid.get());
    return out;
}

bool reads_body_markup(GVariant* capabilities) {
    GVariantIter* iter = nullptr;
    g_variant_get(capabilities, "(as)", &iter);
    bool markup = false;
    const gchar* capability = nullptr;
    while (g_variant_iter_loop(iter, "&s", &capability)) {
        markup = markup || std::string_view(capability) == "body-markup";
    }
    g_variant_iter_free(iter);
    return markup;
}

}  // namespace

// One notification on its way: the texts until the server has told its capabilities.
struct NotificationService::Pending {
    // Not owned, and dangling once the service is destroyed: a callback may follow it only after
    // its call has succeeded, since a cancelled call finishes with an error.
    NotificationService* service;
    std::string title;
    std::string body;
};

NotificationService::NotificationService(GDBusConnection* bus, std::string_view icon,
                                         std::function<void()> on_clicked)
    : bus_(bus ? g_object_ref(bus) : nullptr),
      icon_(icon),
      on_clicked_(std::move(on_clicked)),
      cancellable_(g_cancellable_new()) {
    if (bus_ == nullptr) {
        return;
    }
    // The pairs hold pointers to the members, so each subscription id lands where the destructor
    // reads it. No filter on the notification id is set here, so signals about other programs'
    // notifications arrive too.
    for (auto [member, subscription] : {std::pair{"ActionInvoked", &action_subscription_},
                                        std::pair{"NotificationClosed", &closed_subscription_}}) {
        *subscription = g_dbus_connection_signal_subscribe(
            bus_.get(), kNotificationsName, kNotificationsInterface, member, kNotificationsPath,
            nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
    }
}

NotificationService::~NotificationService() {
    // Calls still in flight then finish with an error, and their callbacks free their own records
    // without touching the service. The signal subscriptions hold a raw pointer to this object as
    // well, so they must end here.
    g_cancellable_cancel(cancellable_.get());
    if (bus_ != nullptr) {
        g_dbus_connection_signal_unsubscribe(bus_.get(), action_subscription_);
        g_dbus_connection_signal_unsubscribe(bus_.get(), closed_subscription_);
    }
}

void NotificationService::show(std::string_view title, std::string_view body) {
    if (bus_ == nullptr) {
        return;
    }
    // The record copies the texts because the caller's views may be gone when the answer comes.
    // From the call on, it belongs to the callback.
    auto* pending = new Pending{this, dbus_text(title), dbus_text(body)};
    g_dbus_connection_call(bus_.get(), kNotificationsName, kNotificationsPath,
                           kNotificationsInterface, "GetCapabilities", nullptr,
                           G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                           capabilities_received, pending);
}

void NotificationService::capabilities_received(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    dbus::VariantPtr capabilities(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    if (!capabilities) {
        // No server, or the service is gone (cancelled): nothing is shown.
        GErrorPtr dropped(error);
        return;
    }
    NotificationService& self = *pending->service;
    // With markup, "a < b" is sent as "a &lt; b" and shows as written; a server without it would
    // display the entity itself, so there the body stays unchanged.
    if (reads_body_markup(capabilities.get())) {
        GCharPtr escaped(g_markup_escape_text(pending->body.c_str(), -1));
        pending->body = escaped.get();
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The action list alternates key and label: the key comes back in ActionInvoked, the label is
    // for display.
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", kDefaultActionLabel);
    // The 0 means that no earlier notification is replaced, and the null pointer stands for an
    // empty hints dictionary. Building the tuple consumes the actions builder, and the call takes
    // the floating tuple, so neither is freed here.
    GVariant* parameters =
        g_variant_new("(susssasa{sv}i)", kAppName, 0U, self.icon_.c_str(), pending->title.c_str(),
                      pending->body.c_str(), &actions, nullptr, kServerDefaultExpiry);
    g_dbus_connection_call(self.bus_.get(), kNotificationsName, kNotificationsPath,
                           kNotificationsInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, self.cancellable_.get(), notify_answered,
                           pending.release());
}

void NotificationService::notify_answered(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    dbus::VariantPtr answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error));
    if (!answer) {
        GErrorPtr dropped(error);
        return;
    }
    std::uint32_t id = 0;
    g_variant_get(answer.get(), "(u)", &id);
    // Only a notification the server accepted gets here, and clicks on it count from now on.
    pending->service->shown_.insert(id);
}

void NotificationService::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* member, GVariant* parameters, gpointer data) {
    auto& self = *static_cast<NotificationService*>(data);
    const std::string_view signal(member);
    // The type is checked before unpacking because g_variant_get requires a matching format; a
    // signal of another shape is ignored.
    if (signal == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        std::uint32_t id = 0;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        // If the set holds 7, "default" on 7 calls the handler, while the same action on 8 does
        // nothing.
        if (std::string_view(action) == kDefaultAction && self.shown_.contains(id) &&
            self.on_clicked_) {
            self.on_clicked_();
        }
    } else if (signal == "NotificationClosed" &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        std::uint32_t id = 0;
        std::uint32_t reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // Erasing an id that is not in the set has no effect, so closings of other programs'
        // notifications need no check.
        self.shown_.erase(id);
    }
}

}  // namespace tallowin::desktop::linux_platform
