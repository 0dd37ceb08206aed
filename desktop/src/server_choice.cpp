/*
 * Turns the environment's server setting into the address text, and that text into the Shell; an
 * unusable setting silently gives the default, while a malformed address is left for the parser to
 * refuse.
 */
#include "server_choice.hpp"

#include <optional>
#include <utility>

#include "tallowin/core/config.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

const std::string_view kDefaultServer = TALLOWIN_DEFAULT_SERVER;

std::string choose_server_text(const platform::Environment& env) {
    const std::optional<std::string> value = env.get(kServerVariable);
    if (!value || !core::is_valid_utf8(*value)) {
        return std::string(kDefaultServer);
    }
    // The view points into `value`, so the return below makes a copy.
    const std::string_view trimmed = core::trim_white_space(*value);
    if (trimmed.empty()) {
        return std::string(kDefaultServer);
    }
    return std::string(trimmed);
}

Shell build_shell(const platform::Environment& env, MonotonicClock clock) {
    return Shell(core::parse_server_config(choose_server_text(env)), std::move(clock));
}

}  // namespace tallowin::desktop
