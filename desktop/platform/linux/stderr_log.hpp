#pragma once

#include <mutex>
#include <string_view>

#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform {

// The shell's log on standard error: each line is "[tallowin] " + text + "\n", written with one
// write call so lines from different threads and processes never interleave.
// Threads: `line` may be called from any thread.
class StderrLog final : public platform::Log {
  public:
    void line(std::string_view text) override;

  private:
    std::mutex mutex_;
};

}  // namespace tallowin::desktop::linux_platform
