/*
 * Builds a self-invoking JavaScript call that passes three encoded arguments to a global function,
 * once the payload has proved to be parseable JSON.
 */
#include "platform/linux/page_event_script.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/linux/bridge_scripts.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

// Invalid UTF-8 turns into U+FFFD; under the default handler dump would throw.
std::string string_literal(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> page_event_script(std::string_view event,
                                             std::span<const std::uint32_t> listener_ids,
                                             std::string_view json_payload) {
    if (!nlohmann::json::accept(json_payload)) {
        return std::nullopt;
    }
    // Doubled braces are format escapes for single ones, and listener ids 3 and 7 come out as
    // [3,7].
    return fmt::format(
        "(function (deliver) {{ if (typeof deliver === \"function\") {{ deliver({}, {}, {}); "
        "}} }})(window[{}]);",
        string_literal(event), nlohmann::json(listener_ids).dump(), string_literal(json_payload),
        string_literal(kShellEventsGlobal));
}

}  // namespace tallowin::desktop::linux_platform
