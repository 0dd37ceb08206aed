/*
 * Builds a sockaddr_un from a filesystem path, or returns an error.
 */
#include "platform/linux/unix_socket_address.hpp"

#include <fmt/format.h>

#include <cstring>

namespace tallowin::desktop::linux_platform {

platform::Result<sockaddr_un> unix_socket_address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof(address.sun_path)) {
        return std::unexpected(
            platform::Error{fmt::format("socket path {} does not fit a Unix address", text)});
    }
    // The struct began zeroed, so the byte after the copy ends the path: a 108-byte sun_path holds
    // at most 107 bytes.
    std::memcpy(address.sun_path, text.data(), text.size());
    return address;
}

}  // namespace tallowin::desktop::linux_platform
