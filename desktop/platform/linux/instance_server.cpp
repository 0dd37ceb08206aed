/*
 * Serves hand-overs on a Unix socket from main-loop callbacks. The listener's watch accepts the
 * waiting connections, and each then gets its own watch and timer; whichever ends it first, a
 * finished read or the timeout, goes through close_connection. Input gathers in the connection's
 * buffer until a line feed, then is decoded and passed to the callback, whose answer decides
 * whether an acknowledgement is sent. The map owns the connections while the GLib sources hold
 * plain pointers to them, so sources must be removed before their connection is destroyed.
 */
#include "platform/linux/instance_server.hpp"

#include <fmt/format.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/linux/unix_socket_address.hpp"

namespace tallowin::desktop::linux_platform {

// `fd` also gives the key in the server's map. `buffer` keeps a partial line between callbacks.
struct InstanceServer::Connection {
    InstanceServer* server = nullptr;
    UniqueFd fd;
    guint watch = 0;
    guint timer = 0;
    std::string buffer;
};

struct InstanceServer::Callbacks {
    static gboolean listener_ready(gint, GIOCondition, gpointer self) {
        static_cast<InstanceServer*>(self)->accept_pending();
        return G_SOURCE_CONTINUE;
    }

    static gboolean connection_ready(gint fd, GIOCondition, gpointer data) {
        auto* connection = static_cast<Connection*>(data);
        InstanceServer* server = connection->server;
        // False means finished, whether the hand-over succeeded or not. `connection` is destroyed
        // by the close and must not be touched after it.
        if (!server->read_from(*connection)) {
            server->close_connection(fd);
        }
        return G_SOURCE_CONTINUE;
    }

    static gboolean connection_timeout(gpointer data) {
        auto* connection = static_cast<Connection*>(data);
        connection->server->close_connection(connection->fd.get());
        // The close has already removed this source by its id, so the timer does not fire again
        // despite the return value.
        return G_SOURCE_CONTINUE;
    }
};

namespace {

platform::Error system_error(std::string_view what) {
    return platform::Error{fmt::format("{}: {}", what, std::generic_category().message(errno))};
}

// Compares the peer's effective user, as the kernel recorded it, with this process's; if the
// credentials cannot be read, the peer counts as a stranger.
bool same_user(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof(peer) &&
           peer.uid == ::geteuid();
}

}  // namespace

platform::Result<std::unique_ptr<InstanceServer>> InstanceServer::create(
    const InstanceLock& /*lock*/, const std::filesystem::path& socket, platform::Log& log,
    OnHandover on_handover, std::chrono::milliseconds deadline) {
    const auto address = unix_socket_address(socket);
    if (!address) {
        return std::unexpected(address.error());
    }
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener) {
        return std::unexpected(system_error("socket"));
    }
    // bind fails when the path exists, even if no process listens there, so a leftover file has to
    // go first. A missing one is the normal case.
    if (::unlink(socket.c_str()) != 0 && errno != ENOENT) {
        return std::unexpected(system_error(fmt::format("cannot replace {}", socket.string())));
    }
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
        0) {
        return std::unexpected(system_error(fmt::format("cannot bind {}", socket.string())));
    }
    // From here launches can connect and queue, even before the main loop runs; they are answered
    // once it does.
    if (::listen(listener.get(), SOMAXCONN) != 0) {
        return std::unexpected(system_error("listen"));
    }
    return std::unique_ptr<InstanceServer>(
        new InstanceServer(socket, std::move(listener), log, std::move(on_handover), deadline));
}

InstanceServer::InstanceServer(std::filesystem::path socket, UniqueFd listener, platform::Log& log,
                               OnHandover on_handover, std::chrono::milliseconds deadline)
    : socket_(std::move(socket)),
      listener_(std::move(listener)),
      log_(log),
      on_handover_(std::move(on_handover)),
      deadline_(deadline) {
    listener_watch_ = g_unix_fd_add(listener_.get(), G_IO_IN, &Callbacks::listener_ready, this);
}

// Sources go before the descriptors they watch, which the members close afterwards. The caller
// must still hold the lock here: otherwise the unlink could remove the socket of a successor.
InstanceServer::~InstanceServer() {
    while (!connections_.empty()) {
        close_connection(connections_.begin()->first);
    }
    g_source_remove(listener_watch_);
    ::unlink(socket_.c_str());
}

void InstanceServer::accept_pending() {
    // Drains the queue in one callback. The listener is non-blocking, so accept4 fails instead of
    // waiting once the queue is empty.
    for (;;) {
        UniqueFd fd(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!fd) {
            return;
        }
        if (!same_user(fd.get())) {
            log_.line("single instance: refused a connection from another user");
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->server = this;
        connection->fd = std::move(fd);
        const int key = connection->fd.get();
        // The sources keep this raw pointer. It stays valid when the unique_ptr moves into the
        // map, and they cannot fire before control is back in the main loop, so storing the
        // connection last is fine.
        connection->watch =
            g_unix_fd_add(key, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                          &Callbacks::connection_ready, connection.get());
        // Runs from the accept and is not renewed by incoming data, so a slow sender cannot hold
        // the connection open.
        connection->timer = g_timeout_add(static_cast<guint>(deadline_.count()),
                                          &Callbacks::connection_timeout, connection.get());
        connections_.emplace(key, std::move(connection));
    }
}

bool InstanceServer::read_from(Connection& connection) {
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(connection.fd.get(), chunk, sizeof(chunk), 0);
        if (got < 0) {
            // Nothing more to read for now, or a signal came in between: the connection stays open
            // and the watch calls again when there is data.
            return errno == EAGAIN || errno == EINTR;
        }
        if (got == 0) {
            return false;
        }
        connection.buffer.append(chunk, static_cast<std::size_t>(got));
        // A line may arrive in several chunks, so the whole buffer is searched. Bytes after the
        // first line feed are ignored.
        const auto end = connection.buffer.find('\n');
        if (end != std::string::npos) {
            auto handover = decode_handover(std::string_view(connection.buffer).substr(0, end));
            if (!handover) {
                log_.line("single instance: ignored a malformed hand-over");
                return false;
            }
            // When the callback declines, the connection closes without an answer, which the
            // client sees as untaken and retries. The callback must not destroy the server, as the
            // connection is still used after it returns.
            if (on_handover_(std::move(*handover))) {
                ::send(connection.fd.get(), kHandoverAck.data(), kHandoverAck.size(), MSG_NOSIGNAL);
            }
            return false;
        }
        // Checked after the search: a line feed as the 1048576th byte still completes a message,
        // while that many bytes without one end the connection.
        if (connection.buffer.size() >= kMaxHandoverBytes) {
            log_.line("single instance: ignored an oversized hand-over");
            return false;
        }
    }
}

void InstanceServer::close_connection(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    // Both sources go first, since they point at the connection; erasing it then closes the
    // descriptor, whose number the system may reuse for the next accept.
    g_source_remove(found->second->watch);
    g_source_remove(found->second->timer);
    connections_.erase(found);
}

}  // namespace tallowin::desktop::linux_platform
