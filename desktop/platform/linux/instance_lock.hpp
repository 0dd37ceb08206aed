#pragma once

#include <filesystem>
#include <optional>

#include "platform/linux/unique_fd.hpp"
#include "platform/platform.hpp"

// The lock that makes one launch the running instance. The kernel releases an flock when its
// holder dies, so a lock that can be taken means no instance is alive, whatever files a crashed
// one left behind.
namespace tallowin::desktop::linux_platform {

class InstanceLock {
  public:
    // The lock when this launch got it; nothing when another process holds it.
    static platform::Result<std::optional<InstanceLock>> try_acquire(
        const std::filesystem::path& path);

  private:
    explicit InstanceLock(UniqueFd fd) : fd_(std::move(fd)) {}

    UniqueFd fd_;
};

}  // namespace tallowin::desktop::linux_platform
