#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>

#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform {

// The address of a Unix socket at `path`; an error when the path does not fit sun_path.
platform::Result<sockaddr_un> unix_socket_address(const std::filesystem::path& path);

}  // namespace tallowin::desktop::linux_platform
