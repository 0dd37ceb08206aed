#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/linux/instance_handover.hpp"
#include "platform/linux/instance_lock.hpp"
#include "platform/linux/unique_fd.hpp"
#include "platform/platform.hpp"

// The running instance's side of the hand-over: a Unix socket served from the GLib main
// context. A connection is accepted only from a process of the same user (SO_PEERCRED); it has
// a deadline (kHandoverDeadline in the product) to deliver one message line of at most
// kMaxHandoverBytes, which is handed to `on_handover` and acknowledged when that takes it.
// Anything else is closed without an answer, and so are the connections still open when the
// server goes: the later launch then tries again, and becomes the running instance once this
// one has let its lock go.
//
// Threads: create, use and destroy it on the thread that runs the default main context (the
// main thread); `on_handover` is invoked there.
namespace tallowin::desktop::linux_platform {

class InstanceServer {
  public:
    // True when the hand-over was taken; false leaves it to the launch to try again.
    using OnHandover = std::function<bool(Handover)>;

    // Listens at `socket`, replacing whatever file a crashed instance left there: holding
    // `lock` proves no instance is alive to own it. The caller keeps the lock for as long as
    // its process is the running instance, which may outlast the server.
    static platform::Result<std::unique_ptr<InstanceServer>> create(
        const InstanceLock& lock, const std::filesystem::path& socket, platform::Log& log,
        OnHandover on_handover, std::chrono::milliseconds deadline = kHandoverDeadline);

    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    struct Connection;

  private:
    InstanceServer(std::filesystem::path socket, UniqueFd listener, platform::Log& log,
                   OnHandover on_handover, std::chrono::milliseconds deadline);

    // The GLib source callbacks, in the implementation file.
    struct Callbacks;
    friend struct Callbacks;

    void accept_pending();
    // Reads what the connection has; true while it should stay open.
    bool read_from(Connection& connection);
    void close_connection(int fd);

    std::filesystem::path socket_;
    UniqueFd listener_;
    platform::Log& log_;
    OnHandover on_handover_;
    std::chrono::milliseconds deadline_;
    unsigned listener_watch_ = 0;
    std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace tallowin::desktop::linux_platform
