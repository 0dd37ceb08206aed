/*
 * Guards an application directory with a flock on its parent folder, owned through the folder's
 * file descriptor. InstallLock::take opens and locks the folder, a move passes the descriptor on,
 * and the destructor closes it unless hold_until_process_end has given it up.
 */
#include "updater/install_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace tallowin::desktop::updater {

UpdaterResult<InstallLock> InstallLock::take(const std::filesystem::path& app_dir) {
    std::filesystem::path folder = app_dir.parent_path();
    // A relative path of one part, such as "app", has an empty parent path; its folder is the
    // current directory.
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return updater_failure(UpdaterErrorKind::Install,
                               fmt::format("failed to open {} to lock it: {}", folder.string(),
                                           std::generic_category().message(errno)));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return updater_failure(
                UpdaterErrorKind::Install,
                fmt::format("an update of {} is already being installed", app_dir.string()));
        }
        return updater_failure(UpdaterErrorKind::Install,
                               fmt::format("failed to lock {}: {}", folder.string(),
                                           std::generic_category().message(error)));
    }
    return InstallLock(fd);
}

InstallLock::InstallLock(InstallLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Forgetting the descriptor leaves it open past the destructor; O_CLOEXEC makes a later exec close
// it.
void InstallLock::hold_until_process_end() && {
    fd_ = -1;
}

InstallLock::~InstallLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace tallowin::desktop::updater
