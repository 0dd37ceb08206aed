#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace tallowin::desktop::linux_platform::testing {

// One object under one well-known name, on a session-bus connection of its own served by a
// thread of its own, so that a blocking call from the test's main thread still gets its answer.
// The constructor returns once the name is owned, or after a bounded wait (`owns_name` tells
// which); the destructor releases the name and ends the thread.
//
// Threads: the vtable's handlers run on the service's thread; every public method may be called
// from any thread.
class BusServiceThread {
  public:
    struct Service {
        std::string name;
        std::string path;
        // The object's introspection XML; its first interface is the one served.
        std::string introspection;
        const GDBusInterfaceVTable* vtable = nullptr;
        gpointer user_data = nullptr;
    };

    explicit BusServiceThread(Service service);
    ~BusServiceThread();
    BusServiceThread(const BusServiceThread&) = delete;
    BusServiceThread& operator=(const BusServiceThread&) = delete;

    bool owns_name() const;
    // Emits a signal of the served object (to every listener) and flushes it onto the bus.
    void emit_signal(const std::string& interface, const std::string& member, GVariant* parameters);

  private:
    void serve();

    const Service service_;
    GMainContext* context_;
    GMainLoop* loop_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool owns_name_ = false;
    bool started_ = false;
    GDBusConnection* connection_ = nullptr;
    std::thread thread_;
};

}  // namespace tallowin::desktop::linux_platform::testing
