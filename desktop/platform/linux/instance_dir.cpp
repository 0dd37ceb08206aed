/*
 * Builds the paths of the instance's files and makes sure their directory is private to the user.
 * The directory must be prepared before the lock or the socket is used, as neither of those
 * creates it.
 */
#include "platform/linux/instance_dir.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tallowin::desktop::linux_platform {

InstancePaths instance_paths(const std::filesystem::path& runtime_dir,
                             std::string_view identifier) {
    // The identifier must be relative: joining an absolute path would discard `runtime_dir`.
    std::filesystem::path dir = runtime_dir / identifier;
    return {dir, dir / "instance.sock", dir / "instance.lock"};
}

platform::Result<> prepare_private_dir(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::unexpected(platform::Error{fmt::format(
            "cannot create {}: {}", dir.string(), std::generic_category().message(errno))});
    }
    // Creation and an existing entry end in the same check. lstat does not follow links, so a link
    // fails S_ISDIR even when its target is a proper directory.
    struct stat info {};
    if (::lstat(dir.c_str(), &info) != 0) {
        return std::unexpected(platform::Error{fmt::format(
            "cannot inspect {}: {}", dir.string(), std::generic_category().message(errno))});
    }
    // A single group or other bit is enough to refuse: 0700 passes, 0710 does not.
    const bool private_dir = S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
                             (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    if (!private_dir) {
        return std::unexpected(platform::Error{
            fmt::format("{} is not a private directory of this user", dir.string())});
    }
    return {};
}

}  // namespace tallowin::desktop::linux_platform
