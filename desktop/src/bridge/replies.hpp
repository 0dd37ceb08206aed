#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"

// The replies' records and their JSON texts: compact, keys in the records' order, the standard
// string escapes (an ill-formed UTF-8 byte becomes U+FFFD). Pure; any thread.
namespace tallowin::desktop {

inline constexpr std::string_view kNullReply = "null";

// The reply of `shell_config`.
struct ShellConfig {
    std::string server_origin;
    std::string api_base;
    std::string ws_base;
    std::string version;
    std::string platform;
    // The font-stack families this machine has; left out of the reply when unknown.
    std::optional<std::vector<std::string>> installed_fonts{};
};

// The reply of `shell_ready`: how many held deep links this call delivered, whether the
// keychain is down, and the version of the update kept for installation (the page may have
// missed the notice or the offer, sent once, while it was not listening).
struct ReadyReply {
    std::uint64_t pending_links = 0;
    bool secret_down = false;
    // Left out of the reply when no update is kept.
    std::optional<std::string> pending_update{};
};

// One element of the `crash_take` reply.
struct CrashRecord {
    std::string name;
    std::string message;
    std::string stack;
    std::uint64_t at_ms = 0;
};

// {"serverOrigin":…,"apiBase":…,"wsBase":…,"version":…,"platform":…,"installedFonts":[…]}
std::string write_shell_config(const ShellConfig& config);
// {"pendingLinks":n,"secretDown":bool,"pendingUpdate":…}
std::string write_ready_reply(const ReadyReply& reply);
// [{"name":…,"message":…,"stack":…,"atMs":n},…]
std::string write_crash_records(std::span<const CrashRecord> records);
// A JSON string.
std::string write_json_string(std::string_view text);
// "true" or "false".
std::string write_json_bool(bool value);

// Answers with the ShellConfig object, or with the error text when given one.
void serialize_shell_config(const std::expected<ShellConfig, std::string>& config,
                            platform::Responder& responder);
// Answers with the ReadyReply object.
void serialize_ready_reply(const ReadyReply& reply, platform::Responder& responder);

}  // namespace tallowin::desktop
