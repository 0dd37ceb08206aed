#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/platform.hpp"

// One call as the bridge script posts it: {key, cmd, args} with `args` the JSON text of the
// arguments, or {key, cmd, bytes} with `bytes` a list of byte values for a raw-bytes payload.
// The arguments travel as text so that they reach the shell exactly as the page wrote them
// (WebKit's own transfer of objects does not keep the order of their keys). Pure functions;
// safe on any thread.
namespace tallowin::desktop::linux_platform {

// The members of the posted object: a text member's value, or nothing when the member is
// missing or not a text; for `bytes`, the JSON text of whatever value it holds.
struct PostedMessage {
    std::optional<std::string> command;
    std::optional<std::string> args;
    std::optional<std::string> bytes_json;
};

struct BridgeMessage {
    std::string command;
    // The arguments' JSON text ("{}" when there are none), or the raw bytes.
    std::variant<std::string, platform::BytesPayload> payload;
};

// The command and payload of a message whose key matched; an error for any other shape.
platform::Result<BridgeMessage> read_bridge_message(PostedMessage posted);

}  // namespace tallowin::desktop::linux_platform
