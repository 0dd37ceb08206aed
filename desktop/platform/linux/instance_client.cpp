/*
 * Settles a launch by alternating two steps: try the instance lock, and if another process holds
 * it, send the message over that process's socket and wait for its answer. Each failure carries an
 * `untaken` flag from the socket helpers up to the retry loop, which repeats only when the flag is
 * set. The helpers share no state; each gets the descriptor and an absolute end time, so time used
 * by one step is gone for the next.
 */
#include "platform/linux/instance_client.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/linux/instance_handover.hpp"
#include "platform/linux/unique_fd.hpp"
#include "platform/linux/unix_socket_address.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kClaimRetryPause{50};

// Reads errno, so it must be called right after the failed call, before anything else can change
// it.
HandoverError system_error(std::string_view what, bool untaken = false) {
    return HandoverError{untaken,
                         fmt::format("{}: {}", what, std::generic_category().message(errno))};
}

HandoverError not_taken(std::string text) {
    return HandoverError{true, std::move(text)};
}

// Rounded up, so that a wait of this long reaches the deadline.
int remaining_ms(Clock::time_point end) {
    // With 0.4 ms left this gives 1; rounding down would give 0 and report a timeout early. A
    // passed deadline gives 0, with which poll still reports a descriptor that is ready.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Waits until `fd` is ready for `events`; false when the deadline passed first.
std::expected<bool, HandoverError> wait_for(int fd, short events, Clock::time_point end) {
    for (;;) {
        // The remaining time is computed again on each pass, so signals that interrupt poll cannot
        // stretch the deadline.
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, remaining_ms(end));
        if (ready > 0) {
            return true;
        }
        if (ready == 0) {
            return false;
        }
        if (errno != EINTR) {
            return std::unexpected(system_error("poll"));
        }
    }
}

// Nothing listens there: the instance is still starting, or ending.
bool nobody_listens(int error) {
    // ENOENT: the socket file is not there yet, or already removed. ECONNREFUSED: the file exists
    // without a listener, as between the server's bind and listen or after a crash.
    return error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
}

std::expected<UniqueFd, HandoverError> connect_once(const sockaddr_un& address) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        return std::unexpected(system_error("socket"));
    }
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return std::unexpected(system_error("connect", nobody_listens(errno)));
    }
    return fd;
}

std::expected<void, HandoverError> send_all(int fd, std::string_view message,
                                            Clock::time_point end) {
    while (!message.empty()) {
        const auto ready = wait_for(fd, POLLOUT, end);
        if (!ready) {
            return std::unexpected(ready.error());
        }
        if (!*ready) {
            return std::unexpected(
                HandoverError{false, "the running instance did not take the message"});
        }
        // May take only part of the message; the loop sends the rest. MSG_NOSIGNAL makes a closed
        // peer an EPIPE error here instead of a SIGPIPE that would end the process.
        const ssize_t sent = ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            // The server acts only on a complete line, and the line feed is the last byte of an
            // encoded hand-over, so a peer that goes away during sending has not taken it.
            return std::unexpected(system_error("send", errno == EPIPE || errno == ECONNRESET));
        }
        message.remove_prefix(static_cast<std::size_t>(sent));
    }
    return {};
}

// Collects bytes until there are as many as in the acknowledgement, since a stream may deliver
// "AC" and "K\n" separately. `deadline` serves only the error text; `end` is what limits the wait.
std::expected<void, HandoverError> await_ack(int fd, Clock::time_point end,
                                             std::chrono::milliseconds deadline) {
    std::string reply;
    while (reply.size() < kHandoverAck.size()) {
        const auto ready = wait_for(fd, POLLIN, end);
        if (!ready) {
            return std::unexpected(ready.error());
        }
        if (!*ready) {
            // Not marked untaken: the instance may have taken the message and be slow to answer,
            // and a second try could deliver it twice.
            return std::unexpected(HandoverError{
                false, fmt::format("no acknowledgement within {} ms", deadline.count())});
        }
        char buffer[16];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return std::unexpected(system_error("recv", errno == ECONNRESET));
        }
        if (got == 0) {
            return std::unexpected(
                not_taken("the running instance closed the connection without acknowledging"));
        }
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    if (!reply.starts_with(kHandoverAck)) {
        return std::unexpected(HandoverError{false, "the running instance sent an unknown answer"});
    }
    return {};
}

}  // namespace

std::expected<void, HandoverError> hand_over(const std::filesystem::path& socket,
                                             std::string_view message,
                                             std::chrono::milliseconds deadline) {
    // One end time covers sending and waiting: of 2000 ms, a send that took 500 leaves 1500 for
    // the answer.
    const auto end = Clock::now() + deadline;
    const auto address = unix_socket_address(socket);
    if (!address) {
        return std::unexpected(HandoverError{false, address.error().text});
    }
    auto fd = connect_once(*address);
    if (!fd) {
        return std::unexpected(fd.error());
    }
    // Without this, a send larger than the socket's free buffer space would block until all of it
    // was queued, past the deadline. From here on the waiting is done in wait_for.
    if (::fcntl(fd->get(), F_SETFL, O_NONBLOCK) != 0) {
        return std::unexpected(system_error("fcntl"));
    }
    if (auto sent = send_all(fd->get(), message, end); !sent) {
        return sent;
    }
    return await_ack(fd->get(), end, deadline);
}

std::expected<std::optional<InstanceLock>, ClaimError> claim_or_hand_over(
    const InstancePaths& paths, std::string_view message, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        // Tried anew on each round, before the socket: the holder may have ended since the last
        // one, and then this launch takes its place.
        auto lock = InstanceLock::try_acquire(paths.lock);
        if (!lock) {
            return std::unexpected(ClaimError{ClaimError::Kind::Unavailable, lock.error().text});
        }
        if (*lock) {
            return std::move(*lock);
        }
        // An attempt gets at most kHandoverDeadline and no more than what is left: 2000 ms at the
        // start of a 20000 ms claim, 500 ms once 19500 have passed. After a sleep that ran to the
        // end the difference can be negative, which becomes 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
        const auto handed =
            hand_over(paths.socket, message,
                      std::clamp(left, std::chrono::milliseconds{0}, kHandoverDeadline));
        if (handed) {
            return std::nullopt;
        }
        // Only an untaken message may be sent again; other failures leave open whether the
        // instance acted on it.
        if (!handed.error().untaken || Clock::now() >= end) {
            return std::unexpected(ClaimError{ClaimError::Kind::NotTaken, handed.error().text});
        }
        // With 20 ms left the pause is 20 ms, not 50, so the last round starts at the deadline.
        std::this_thread::sleep_for(
            std::min<Clock::duration>(kClaimRetryPause, end - Clock::now()));
    }
}

}  // namespace tallowin::desktop::linux_platform
