#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The script with which a shell event reaches the page's listeners: it hands the event's name,
// the ids of the listeners it is for, and the payload's JSON text to the bridge script's event
// entry (bridge_scripts.hpp), which parses the payload with JSON.parse for each handler. The
// name and the payload travel as JavaScript string literals written by a JSON encoder (ASCII
// only, every quote, backslash and control character escaped), so no caller text ever becomes
// script. A page without the bridge script ignores it.
namespace tallowin::desktop::linux_platform {

// Nothing when `json_payload` is not one well-formed JSON value.
std::optional<std::string> page_event_script(std::string_view event,
                                             std::span<const std::uint32_t> listener_ids,
                                             std::string_view json_payload);

}  // namespace tallowin::desktop::linux_platform
