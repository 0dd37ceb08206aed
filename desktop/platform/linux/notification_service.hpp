#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/linux/gobject_ptr.hpp"

// Desktop notifications through org.freedesktop.Notifications on the session bus. Each one is
// posted as "Tallowin" with the application's icon name and the one action "default" (what a
// click on the notification invokes); the calls are asynchronous, so posting never waits for
// the server. A click on a notification this service posted, and not yet closed, calls
// `on_clicked`. Without a session bus or a notification server nothing is shown and nothing is
// reported.
//
// Threads: main thread only; `on_clicked` runs on the main thread.
namespace tallowin::desktop::linux_platform {

inline constexpr const char* kNotificationsName = "org.freedesktop.Notifications";
inline constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
inline constexpr const char* kNotificationsInterface = "org.freedesktop.Notifications";

class NotificationService {
  public:
    // `bus` may be null. `icon` is the icon name the server shows with each notification.
    NotificationService(GDBusConnection* bus, std::string_view icon,
                        std::function<void()> on_clicked);
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // Returns at once. The server is asked first whether it reads markup in bodies; when it
    // does, the body is escaped so that it shows as written.
    void show(std::string_view title, std::string_view body);

  private:
    struct Pending;

    static void capabilities_received(GObject* bus, GAsyncResult* result, gpointer pending);
    static void notify_answered(GObject* bus, GAsyncResult* result, gpointer pending);
    static void on_signal(GDBusConnection* bus, const gchar* sender, const gchar* path,
                          const gchar* interface, const gchar* member, GVariant* parameters,
                          gpointer self);

    GObjectPtr<GDBusConnection> bus_;
    std::string icon_;
    std::function<void()> on_clicked_;
    // Cancelled when the service goes, so no answer arriving later reaches it.
    GObjectPtr<GCancellable> cancellable_;
    std::set<std::uint32_t> shown_;
    guint action_subscription_ = 0;
    guint closed_subscription_ = 0;
};

}  // namespace tallowin::desktop::linux_platform
