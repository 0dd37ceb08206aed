#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <vector>

#include "bus_service_thread.hpp"

namespace tallowin::desktop::linux_platform::testing {

enum class HostRegistered { Yes, No };

// A StatusNotifierWatcher for tests: owns "org.kde.StatusNotifierWatcher" on a connection of
// its own, served by a thread of its own (so a blocking call from the test's main thread gets
// its answer), and records every RegisterStatusNotifierItem. The constructor returns once the
// name is owned, or after a bounded wait (`owns_name` tells which); the destructor releases
// the name and ends the thread.
//
// Threads: every public method may be called from any thread.
class FakeStatusNotifierWatcher {
  public:
    explicit FakeStatusNotifierWatcher(HostRegistered host = HostRegistered::Yes);
    FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher&) = delete;
    FakeStatusNotifierWatcher& operator=(const FakeStatusNotifierWatcher&) = delete;

    bool owns_name() const;
    // The service names the items registered with, in arrival order.
    std::vector<std::string> registered_items() const;

  private:
    static const GDBusInterfaceVTable& vtable();
    static void on_method_call(GDBusConnection* connection, const gchar* sender,
                               const gchar* object_path, const gchar* interface_name,
                               const gchar* method_name, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer user_data);
    static GVariant* on_get_property(GDBusConnection* connection, const gchar* sender,
                                     const gchar* object_path, const gchar* interface_name,
                                     const gchar* property_name, GError** error,
                                     gpointer user_data);

    const bool host_registered_;
    mutable std::mutex mutex_;
    std::vector<std::string> items_;
    // Last: its thread calls the handlers above once everything else is in place.
    BusServiceThread service_;
};

}  // namespace tallowin::desktop::linux_platform::testing
