#include "platform/linux/page_event_script.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace tallowin::desktop::linux_platform {

namespace {

std::string string_literal(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> page_event_script(std::string_view event,
                                             std::string_view json_payload) {
    if (!nlohmann::json::accept(json_payload)) {
        return std::nullopt;
    }
    return fmt::format(
        "window.dispatchEvent(new CustomEvent({}, {{detail: {{event: {}, payload: "
        "JSON.parse({})}}}}));",
        string_literal(kPageEventName), string_literal(event), string_literal(json_payload));
}

}  // namespace tallowin::desktop::linux_platform
