#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace tallowin::desktop::linux_platform {

// The process environment as the C library holds it.
// Threads: `get` may be called from any thread as long as nothing changes the environment.
class ProcessEnvironment final : public platform::Environment {
  public:
    std::optional<std::string> get(std::string_view name) const override;
};

}  // namespace tallowin::desktop::linux_platform
