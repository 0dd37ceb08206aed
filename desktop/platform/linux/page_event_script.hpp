#pragma once

#include <optional>
#include <string>
#include <string_view>

// The script with which a shell event reaches the page: it dispatches the DOM event
// "tallowin:shell-event" on the window, its detail {event, payload}. Both values travel as
// JavaScript string literals written by a JSON encoder (ASCII only, every quote, backslash and
// control character escaped); the payload is rebuilt in the page by JSON.parse. No caller text
// ever becomes script.
namespace tallowin::desktop::linux_platform {

inline constexpr std::string_view kPageEventName = "tallowin:shell-event";

// Nothing when `json_payload` is not one well-formed JSON value.
std::optional<std::string> page_event_script(std::string_view event, std::string_view json_payload);

}  // namespace tallowin::desktop::linux_platform
