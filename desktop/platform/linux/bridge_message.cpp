/*
 * Checks the shape of a posted call and turns it into a command name with either JSON text or raw
 * bytes. The argument text is passed on unparsed; only the byte list is parsed here.
 */
#include "platform/linux/bridge_message.hpp"

#include <cstdint>

#include <nlohmann/json.hpp>

namespace tallowin::desktop::linux_platform {

namespace {

platform::Error malformed(std::string_view what) {
    return platform::Error{"malformed bridge call: " + std::string(what)};
}

platform::Result<platform::BytesPayload> bytes_of(const std::string& json_text) {
    // With exceptions off, a parse failure yields a discarded value, which fails the array test
    // below.
    const nlohmann::json list = nlohmann::json::parse(json_text, nullptr, false);
    if (!list.is_array()) {
        return std::unexpected(malformed("bytes is not a list"));
    }
    platform::BytesPayload payload;
    payload.bytes.reserve(list.size());
    for (const nlohmann::json& byte : list) {
        // Negative and fractional numbers are not unsigned and fail first. The range is checked at
        // 64 bits before narrowing, where 256 would turn into 0.
        if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
            return std::unexpected(malformed("bytes holds something other than a byte"));
        }
        payload.bytes.push_back(byte.get<std::uint8_t>());
    }
    return payload;
}

}  // namespace

platform::Result<BridgeMessage> read_bridge_message(PostedMessage posted) {
    if (!posted.command) {
        return std::unexpected(malformed("no command name"));
    }
    BridgeMessage message{std::move(*posted.command), std::move(posted.args).value_or("{}")};
    // When both members are present, the bytes replace the argument text.
    if (posted.bytes_json) {
        auto bytes = bytes_of(*posted.bytes_json);
        if (!bytes) {
            return std::unexpected(bytes.error());
        }
        message.payload = std::move(*bytes);
    }
    return message;
}

}  // namespace tallowin::desktop::linux_platform
