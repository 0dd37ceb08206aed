#pragma once

#include <filesystem>
#include <string_view>

#include "platform/platform.hpp"

// Where the running instance listens for later launches: a private directory under the user's
// runtime directory holding the socket and the lock file beside it.
namespace tallowin::desktop::linux_platform {

struct InstancePaths {
    std::filesystem::path dir;
    std::filesystem::path socket;
    std::filesystem::path lock;
};

// "{runtime_dir}/{identifier}/instance.sock" and "…/instance.lock".
InstancePaths instance_paths(const std::filesystem::path& runtime_dir, std::string_view identifier);

// Creates `dir` with mode 0700 when it is missing. An existing entry must be a directory (not a
// link to one) owned by this user with no access for group or others; anything else is refused,
// because another user could then replace the socket.
platform::Result<> prepare_private_dir(const std::filesystem::path& dir);

}  // namespace tallowin::desktop::linux_platform
