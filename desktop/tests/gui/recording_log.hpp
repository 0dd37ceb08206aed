#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform::testing {

// A log that keeps its lines for the test to read. Any thread.
class RecordingLog final : public platform::Log {
  public:
    void line(std::string_view text) override {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(text);
    }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace tallowin::desktop::linux_platform::testing
