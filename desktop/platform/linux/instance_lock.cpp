/*
 * Takes the instance lock as a non-blocking flock on a file, held for as long as the returned
 * object keeps the descriptor open.
 */
#include "platform/linux/instance_lock.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>

#include <cerrno>
#include <system_error>

namespace tallowin::desktop::linux_platform {

platform::Result<std::optional<InstanceLock>> InstanceLock::try_acquire(
    const std::filesystem::path& path) {
    // O_CLOEXEC matters for the lock itself: a program started from here would otherwise inherit
    // the descriptor and keep the lock after this process ends.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        return std::unexpected(platform::Error{fmt::format(
            "cannot open {}: {}", path.string(), std::generic_category().message(errno))});
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        // Held elsewhere is an ordinary outcome, an empty optional; errors are left for a lock
        // file that cannot be used.
        if (errno == EWOULDBLOCK) {
            return std::optional<InstanceLock>();
        }
        return std::unexpected(platform::Error{fmt::format(
            "cannot lock {}: {}", path.string(), std::generic_category().message(errno))});
    }
    return std::optional<InstanceLock>(InstanceLock(std::move(fd)));
}

}  // namespace tallowin::desktop::linux_platform
