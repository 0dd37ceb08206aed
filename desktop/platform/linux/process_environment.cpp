#include "platform/linux/process_environment.hpp"

#include <cstdlib>

namespace tallowin::desktop::linux_platform {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): only main sets variables, before any thread starts.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace tallowin::desktop::linux_platform
