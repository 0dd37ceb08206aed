#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "bus_service_thread.hpp"

namespace tallowin::desktop::linux_platform::testing {

// One Notify call as the server received it.
struct ReceivedNotification {
    std::uint32_t id = 0;
    std::string app_name;
    std::uint32_t replaces_id = 0;
    std::string icon;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
    std::size_t hint_count = 0;
    std::int32_t expire_timeout = 0;
};

// A notification server for tests: owns "org.freedesktop.Notifications" on a connection of its
// own, served by a thread of its own, answers GetCapabilities with the given list, records
// every Notify (answering ids 1, 2, ...) and emits ActionInvoked and NotificationClosed when
// told to, as a user's click would make a real one do. The constructor returns once the name
// is owned, or after a bounded wait (`owns_name` tells which).
//
// Threads: every public method may be called from any thread.
class FakeNotificationServer {
  public:
    explicit FakeNotificationServer(std::vector<std::string> capabilities = {"actions", "body"});
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    bool owns_name() const;
    std::vector<ReceivedNotification> received() const;

    void invoke_action(std::uint32_t id, const std::string& action);
    // Reason 2: dismissed by the user.
    void close(std::uint32_t id);

  private:
    static const GDBusInterfaceVTable& vtable();
    static void on_method_call(GDBusConnection* connection, const gchar* sender,
                               const gchar* object_path, const gchar* interface_name,
                               const gchar* method_name, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer user_data);

    const std::vector<std::string> capabilities_;
    mutable std::mutex mutex_;
    std::vector<ReceivedNotification> received_;
    // Last: its thread calls the handlers above once everything else is in place.
    BusServiceThread service_;
};

}  // namespace tallowin::desktop::linux_platform::testing
