#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

// The address of the one chat server the shell talks to, turned from one line of text into
// its normalised origin, REST base and live-event base. Pure functions, safe on any thread.
namespace tallowin::core {

struct ServerConfig {
    // "https://host" or "http://host", with ":port" only when it differs from the default.
    std::string origin;
    // The origin followed by "/api".
    std::string api_base;
    // "wss://" or "ws://", the host and port as in the origin, then "/events".
    std::string ws_base;

    friend bool operator==(const ServerConfig&, const ServerConfig&) = default;
};

// Why an address was refused. When a text has several faults, the kind is that of the
// earliest check, in the order the parser applies them (not the order declared here).
enum class ConfigError {
    Missing,
    Empty,
    BadScheme,
    Insecure,
    BadHost,
    BadPort,
    HasUserinfo,
    HasPath,
    HasQuery,
    HasFragment,
};

// The kind's name as text, e.g. "BadScheme".
std::string_view config_error_name(ConfigError error);

// The whole rule set: no text is `Missing`; otherwise the text is trimmed of Unicode white
// space and checked for scheme, authority, path, host and port, in that order.
std::expected<ServerConfig, ConfigError> parse_server_config(std::optional<std::string_view> text);

// 1..253 bytes of dot-separated labels, each 1..63 ASCII letters, digits or '-', neither
// beginning nor ending with '-'. All-numeric labels pass.
bool is_valid_host_name(std::string_view text);

// True exactly for "localhost", "127.0.0.1" and "[::1]", byte for byte: the caller passes the
// lower-cased host without its port.
bool is_loopback_host(std::string_view host);

}  // namespace tallowin::core
