/*
 * Reads named arguments out of a command call and turns every failure into text for the page. The
 * constructor sorts the payload into one of three states and keeps the parsed object; each reader
 * then goes through `member`, which yields an error, a null pointer for an absent key, or a
 * pointer to the value. The readers differ in how they treat absence, null and wrong types. Since
 * nothing changes after construction, several arguments can be read from one instance in any
 * order.
 */
#include "command_args.hpp"

#include <limits>
#include <variant>

#include <fmt/format.h>

namespace tallowin::desktop {

namespace {

constexpr std::string_view kExpectedU32 = "an integer from 0 to 4294967295";
constexpr std::string_view kExpectedString = "a string";

// The JSON value as a reader's message names it; texts and containers are not echoed, since
// they may be long.
std::string describe(const nlohmann::json& value) {
    // The default case stands for objects: a member parsed from JSON text is never binary or
    // discarded, the two other types the library has.
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return fmt::format("boolean `{}`", value.dump());
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return fmt::format("integer `{}`", value.dump());
        case nlohmann::json::value_t::number_float:
            return fmt::format("floating point `{}`", value.dump());
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::array:
            return "array";
        default:
            return "object";
    }
}

}  // namespace

CommandArgs::CommandArgs(const platform::CommandCall& call) : command_(call.name) {
    // For raw bytes `object_` stays null, and `member` refuses before it would look at it.
    if (std::holds_alternative<platform::BytesPayload>(call.payload)) {
        payload_ = Payload::Bytes;
        return;
    }
    // With exceptions switched off, malformed text gives a discarded value. That is no object
    // either, so broken JSON and a valid `[1]` both end as NotAnObject.
    object_ = nlohmann::json::parse(std::get<std::string>(call.payload), nullptr, false);
    payload_ = object_.is_object() ? Payload::Object : Payload::NotAnObject;
}

std::string CommandArgs::refusal(std::string_view key, std::string_view reason) const {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason);
}

std::string CommandArgs::mismatch(std::string_view key, const nlohmann::json& value,
                                  std::string_view expected) const {
    return refusal(key, fmt::format("invalid type: {}, expected {}", describe(value), expected));
}

std::expected<const nlohmann::json*, std::string> CommandArgs::member(std::string_view key) const {
    switch (payload_) {
        case Payload::Bytes:
            return std::unexpected(refusal(
                key, fmt::format("command {} expected a value for key {} but the IPC call used a "
                                 "bytes payload",
                                 command_, key)));
        case Payload::NotAnObject:
            return std::unexpected(refusal(key, "the IPC payload is not a JSON object"));
        case Payload::Object:
            break;
    }
    // The pointer leads into `object_`, so it is valid only while this CommandArgs lives; the
    // public readers copy the value out.
    const auto found = object_.find(key);
    return found == object_.end() ? nullptr : &*found;
}

std::expected<std::uint32_t, std::string> CommandArgs::u32(std::string_view key) const {
    const auto value = member(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    // A `badge_set` call with `{}` gets "invalid args `count` for command `badge_set`: command
    // badge_set missing required key count".
    if (*value == nullptr) {
        return std::unexpected(
            refusal(key, fmt::format("command {} missing required key {}", command_, key)));
    }
    const nlohmann::json& json = **value;
    // The parser stores non-negative integers as unsigned and negative ones as signed. So 7
    // passes, while 4294967296 fails the range and -1 fails the unsigned test; both are then
    // reported below as an invalid value. 1.0 is a float and is reported as an invalid type.
    const bool in_range = (json.is_number_unsigned() &&
                           json.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max());
    if (in_range) {
        return static_cast<std::uint32_t>(json.get<std::uint64_t>());
    }
    if (json.is_number_integer()) {
        return std::unexpected(refusal(
            key, fmt::format("invalid value: {}, expected {}", describe(json), kExpectedU32)));
    }
    return std::unexpected(mismatch(key, json, kExpectedU32));
}

std::expected<std::string, std::string> CommandArgs::string(std::string_view key) const {
    const auto value = member(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (*value == nullptr) {
        return std::unexpected(
            refusal(key, fmt::format("command {} missing required key {}", command_, key)));
    }
    // A null counts as present here and is refused with "invalid type: null, expected a string",
    // unlike in `optional_string`.
    if (!(*value)->is_string()) {
        return std::unexpected(mismatch(key, **value, kExpectedString));
    }
    return (*value)->get<std::string>();
}

std::expected<std::optional<std::string>, std::string> CommandArgs::optional_string(
    std::string_view key) const {
    const auto value = member(key);
    if (!value) {
        return std::unexpected(value.error());
    }
    // The pointer test must come first, because an absent key leaves nothing to dereference.
    if (*value == nullptr || (*value)->is_null()) {
        return std::nullopt;
    }
    if (!(*value)->is_string()) {
        return std::unexpected(mismatch(key, **value, kExpectedString));
    }
    return (*value)->get<std::string>();
}

}  // namespace tallowin::desktop
