/*
 * Runs a D-Bus service on a thread of its own, with its own main context and loop, so a test can
 * talk to it while its main thread is busy. The constructor starts the thread and waits for the
 * bus name; serve() connects, registers the object, runs the loop and takes everything down again
 * once the destructor stops it. The mutex guards the two flags and the connection pointer, which
 * both threads use.
 */
#include "bus_service_thread.hpp"

#include <utility>

#include "bus_test_support.hpp"

namespace tallowin::desktop::linux_platform::testing {

// The new thread uses the context and the loop at once, so both must exist before it starts.
BusServiceThread::BusServiceThread(Service service)
    : service_(std::move(service)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)),
      thread_([this] { serve(); }) {
    std::unique_lock lock(mutex_);
    // The wait has a limit, so the constructor also returns when the name was not obtained.
    // Callers find out through owns_name().
    changed_.wait_for(lock, kBusTimeout, [this] { return owns_name_; });
}

BusServiceThread::~BusServiceThread() {
    {
        // The loop must be running before it can be told to stop.
        std::unique_lock lock(mutex_);
        // Quitting a loop that is not yet running has no effect: the later run would go on, and
        // the join would wait forever.
        changed_.wait(lock, [this] { return started_; });
    }
    g_main_loop_quit(loop_);
    thread_.join();
    // Released only after the join, as the thread uses both until it ends.
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

bool BusServiceThread::owns_name() const {
    std::lock_guard lock(mutex_);
    return owns_name_;
}

void BusServiceThread::emit_signal(const std::string& interface, const std::string& member,
                                   GVariant* parameters) {
    // Holding the lock for the whole call keeps serve() from clearing and releasing the connection
    // in the middle of it.
    std::lock_guard lock(mutex_);
    g_dbus_connection_emit_signal(connection_, nullptr, service_.path.c_str(), interface.c_str(),
                                  member.c_str(), parameters, nullptr);
    // Sending only queues the message; the flush waits until it has been written out.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void BusServiceThread::serve() {
    // GIO delivers the callbacks for the object and the name on the context that is the thread's
    // default when they are set up, so this must come before both.
    g_main_context_push_thread_default(context_);
    ConnectionPtr connection = open_session_connection();
    {
        std::lock_guard lock(mutex_);
        connection_ = connection.get();
    }
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(service_.introspection.c_str(), nullptr);
    const guint registration = g_dbus_connection_register_object(
        connection.get(), service_.path.c_str(), info->interfaces[0], service_.vtable,
        service_.user_data, nullptr, nullptr);
    // The callback runs later, from the loop, and wakes the constructor. The name is requested
    // after the object is registered, so whoever sees the name finds the object there.
    const guint owner = g_bus_own_name_on_connection(
        connection.get(), service_.name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) {
            auto& self = *static_cast<BusServiceThread*>(data);
            std::lock_guard lock(self.mutex_);
            self.owns_name_ = true;
            self.changed_.notify_all();
        },
        nullptr, this, nullptr);
    // Tells the destructor, from inside the running loop, that the loop may be stopped.
    GSource* started = g_idle_source_new();
    g_source_set_callback(
        started,
        [](gpointer data) -> gboolean {
            auto& self = *static_cast<BusServiceThread*>(data);
            std::lock_guard lock(self.mutex_);
            self.started_ = true;
            self.changed_.notify_all();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
    // Attached to this thread's context, so it first runs when the loop below does. The context
    // keeps its own reference, and the one held here can be dropped.
    g_source_attach(started, context_);
    g_source_unref(started);
    g_main_loop_run(loop_);
    g_bus_unown_name(owner);
    g_dbus_connection_unregister_object(connection.get(), registration);
    g_dbus_node_info_unref(info);
    {
        // The shared pointer is cleared under the lock before the connection is released, so
        // emit_signal cannot pick up one that is already gone.
        std::lock_guard lock(mutex_);
        connection_ = nullptr;
    }
    connection.reset();
    g_main_context_pop_thread_default(context_);
}

}  // namespace tallowin::desktop::linux_platform::testing
