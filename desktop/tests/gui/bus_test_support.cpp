/*
 * Gives a test its own session-bus connection to call, query and listen on, and guards that undo
 * changes to the environment and the disk. Calls start asynchronously and finish in callbacks that
 * run while pump_until iterates the main context, so a service on the same thread can answer
 * meanwhile; recorded signals arrive the same way. A failed setup ends the process through
 * g_error, while a failed method call comes back as an error value. A SignalRecorder only borrows
 * its connection and must be destroyed before the ConnectionPtr that owns it.
 */
#include "bus_test_support.hpp"

#include <glib/gstdio.h>

#include <cstdlib>

namespace tallowin::desktop::linux_platform::testing {

// An explicit close makes the bus drop the connection and the names it owns even if something else
// still holds a reference. A close error is ignored, since the connection is being given up
// anyway.
void ConnectionClose::operator()(GDBusConnection* connection) const {
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

ConnectionPtr open_session_connection() {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address == nullptr) {
        g_error("no session bus: %s", dbus::take_error_text(error).c_str());
    }
    // The bus flag makes GIO send the Hello message that gives the connection its unique name;
    // without it the bus would not route messages.
    const auto flags =
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* connection =
        g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
    g_free(address);
    if (connection == nullptr) {
        g_error("cannot connect to the session bus: %s", dbus::take_error_text(error).c_str());
    }
    // With exit-on-close set, GIO would end the whole test process when the bus goes away.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return ConnectionPtr(connection);
}

platform::Result<dbus::VariantPtr> call(GDBusConnection* connection, const std::string& name,
                                        const std::string& path, const std::string& interface,
                                        const std::string& method, GVariant* parameters) {
    // This lives on the stack and the callback writes to it, so the function must not return
    // before the callback has run; the g_error on a timeout ends the process instead of returning.
    struct Pending {
        bool finished = false;
        GVariant* reply = nullptr;
        GError* error = nullptr;
    };
    Pending pending;
    // The call takes over a floating `parameters`. NO_AUTO_START keeps the bus from launching a
    // service, so a name without an owner gives an error.
    g_dbus_connection_call(
        connection, name.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters,
        nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<gint>(kBusTimeout.count()), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto& p = *static_cast<Pending*>(data);
            p.reply = g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source),
                                                    result, &p.error);
            p.finished = true;
        },
        &pending);
    // The call's own timeout ends it; the margin only keeps a lost reply from hanging the test.
    if (!pump_until([&] { return pending.finished; }, kBusTimeout + std::chrono::seconds(1))) {
        g_error("the call %s.%s never finished", interface.c_str(), method.c_str());
    }
    if (pending.reply == nullptr) {
        return std::unexpected(platform::Error{dbus::take_error_text(pending.error)});
    }
    return dbus::VariantPtr(pending.reply);
}

platform::Result<dbus::VariantPtr> get_property(GDBusConnection* connection,
                                                const std::string& name, const std::string& path,
                                                const std::string& interface,
                                                const std::string& property) {
    auto reply = call(connection, name, path, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", interface.c_str(), property.c_str()));
    if (!reply) {
        return std::unexpected(reply.error());
    }
    // Get replies with "(v)"; unpacking "v" yields a new reference to the inner value, which
    // therefore outlives `reply`.
    GVariant* value = nullptr;
    g_variant_get(reply->get(), "(v)", &value);
    return dbus::VariantPtr(value);
}

// Blocks without dispatching the main context, which works because the bus daemon answers, not a
// service on this thread. A failed call also gives false.
bool name_has_owner(GDBusConnection* connection, const std::string& name) {
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(kBusTimeout.count()), nullptr, nullptr);
    if (reply == nullptr) {
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

SignalRecorder::SignalRecorder(GDBusConnection* connection, const std::string& path,
                               const std::string& interface, const std::string& member)
    : connection_(connection) {
    // The null sender matches signals from anyone. GIO delivers them in the main context that is
    // the thread's default at this point.
    subscription_ = g_dbus_connection_signal_subscribe(
        connection, nullptr, interface.c_str(), member.c_str(), path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters, gpointer data) {
            // GIO lends the parameters for the callback only, so the recorder takes its own
            // reference.
            static_cast<SignalRecorder*>(data)->received_.emplace_back(g_variant_ref(parameters));
        },
        this, nullptr);
}

SignalRecorder::~SignalRecorder() {
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
}

// Keeps only the value from before the first change: if a variable holds "a" and is set to "b" and
// then "c", "a" is what gets saved. nullopt marks a variable that was unset, as distinct from an
// empty one.
void ScopedEnv::remember(const std::string& name) {
    for (const auto& [saved_name, value] : saved_) {
        if (saved_name == name) {
            return;
        }
    }
    const gchar* value = g_getenv(name.c_str());
    saved_.emplace_back(name, value == nullptr ? std::nullopt : std::optional<std::string>(value));
}

void ScopedEnv::set(const std::string& name, const std::string& value) {
    remember(name);
    g_setenv(name.c_str(), value.c_str(), TRUE);
}

void ScopedEnv::unset(const std::string& name) {
    remember(name);
    g_unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            g_setenv(name.c_str(), value->c_str(), TRUE);
        } else {
            g_unsetenv(name.c_str());
        }
    }
}

TempDir::TempDir() {
    GError* error = nullptr;
    gchar* made = g_dir_make_tmp("tallowin-gui-XXXXXX", &error);
    if (made == nullptr) {
        g_error("no temporary directory: %s", dbus::take_error_text(error).c_str());
    }
    path_ = made;
    g_free(made);
}

TempDir::~TempDir() {
    // The error_code overload does not throw on a file system error, which would end the process
    // from inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace tallowin::desktop::linux_platform::testing
