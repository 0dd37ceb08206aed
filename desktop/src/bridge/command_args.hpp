#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

// The named arguments of one page command, read from the call's payload. Every error is the
// whole text the page receives: "invalid args `{key}` for command `{command}`: {reason}".
// A plain value: safe to use on any thread, one thread at a time.
namespace tallowin::desktop {

class CommandArgs {
  public:
    // Parses the payload once. A JSON text that is not an object carries no readable argument.
    explicit CommandArgs(const platform::CommandCall& call);

    // A required unsigned 32-bit integer: a JSON integer from 0 to 4294967295.
    std::expected<std::uint32_t, std::string> u32(std::string_view key) const;
    // A required JSON string.
    std::expected<std::string, std::string> string(std::string_view key) const;
    // An optional JSON string; absent and null both mean "not given".
    std::expected<std::optional<std::string>, std::string> optional_string(
        std::string_view key) const;

  private:
    enum class Payload { Object, Bytes, NotAnObject };

    // The member under `key`, or nullptr when the object has none.
    std::expected<const nlohmann::json*, std::string> member(std::string_view key) const;
    std::string refusal(std::string_view key, std::string_view reason) const;
    std::string mismatch(std::string_view key, const nlohmann::json& value,
                         std::string_view expected) const;

    std::string command_;
    Payload payload_ = Payload::NotAnObject;
    nlohmann::json object_;
};

}  // namespace tallowin::desktop
