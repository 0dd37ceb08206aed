#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "platform/platform.hpp"

// The later launch's side of the hand-over.
namespace tallowin::desktop::linux_platform {

// Connects to the running instance's socket, sends `message` and waits for the acknowledgement,
// all within `deadline`. A socket that is missing or refuses the connection is tried again
// until the deadline, since the running instance may still be starting to listen.
platform::Result<> hand_over(const std::filesystem::path& socket, std::string_view message,
                             std::chrono::milliseconds deadline);

}  // namespace tallowin::desktop::linux_platform
