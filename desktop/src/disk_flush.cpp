/*
 * Opens the path read-only just to get a descriptor for fsync, and hands back a failure's errno as
 * an error code.
 */
#include "disk_flush.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tallowin::desktop {

std::expected<void, std::error_code> flush_to_disk(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(std::error_code(errno, std::generic_category()));
    }
    const int flushed = ::fsync(fd);
    // Saved at once, because close may change errno.
    const int error = errno;
    ::close(fd);
    if (flushed != 0) {
        return std::unexpected(std::error_code(error, std::generic_category()));
    }
    return {};
}

}  // namespace tallowin::desktop
