/*
 * Turns a configured server address into the origin, API base and event-stream base, or into the
 * one error that describes what is wrong with it. The text is trimmed and cut into scheme,
 * authority and remainder; the authority is then split into host and port, and the pieces are
 * joined again in a normal form. The first failed check decides the error, so the order of the
 * checks in `parse_server_config` is part of the result. The pieces are views into the caller's
 * text until `build_config` makes the owned strings.
 */
#include "tallowin/core/config.hpp"

#include <cstdint>
#include <utility>

#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::string_view kSchemeSeparator = "://";
constexpr std::size_t kMaxHostNameLength = 253;
constexpr std::size_t kMaxLabelLength = 63;
constexpr std::uint32_t kMaxPort = 65535;

struct Scheme {
    std::string_view name;
    std::string_view event_name;
    std::uint32_t default_port;
    // Plain http is allowed to loopback hosts only.
    bool secure;
};

constexpr Scheme kHttps{"https", "wss", 443, true};
constexpr Scheme kHttp{"http", "ws", 80, false};

// The host as written (brackets kept for a literal) and the port, when a ':' introduced one.
struct HostAndPort {
    std::string_view host;
    std::optional<std::uint32_t> port;
};

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_bracketed_literal_char(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

bool is_valid_label(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength) {
        return false;
    }
    if (label.front() == '-' || label.back() == '-') {
        return false;
    }
    for (char c : label) {
        if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '-') {
            return false;
        }
    }
    return true;
}

std::expected<Scheme, ConfigError> parse_scheme(std::string_view text) {
    if (ascii_equal_ignore_case(text, kHttps.name)) {
        return kHttps;
    }
    if (ascii_equal_ignore_case(text, kHttp.name)) {
        return kHttp;
    }
    return std::unexpected(ConfigError::BadScheme);
}

// Expects '?' or '#'; anything but '#' is reported as a query.
ConfigError query_or_fragment(char introducer) {
    return introducer == '#' ? ConfigError::HasFragment : ConfigError::HasQuery;
}

// What follows the authority: nothing, or a single "/" with nothing after it.
std::optional<ConfigError> check_after_authority(std::string_view rest) {
    if (rest.empty()) {
        return std::nullopt;
    }
    // The authority ended at the first '/', '?' or '#', so a first character other than '/' is one
    // of the other two.
    if (rest.front() != '/') {
        return query_or_fragment(rest.front());
    }
    const std::size_t path_end = rest.find_first_of("?#");
    // Without '?' or '#', `path_end` is npos and the whole remainder is compared. "/?a" passes
    // here as "/" and is then reported as a query, while "/x?a" is already a path.
    if (rest.substr(0, path_end) != "/") {
        return ConfigError::HasPath;
    }
    if (path_end != std::string_view::npos) {
        return query_or_fragment(rest[path_end]);
    }
    return std::nullopt;
}

// Decimal digits only, any number of leading zeros, value 1..65535.
std::expected<std::uint32_t, ConfigError> parse_port(std::string_view text) {
    if (text.empty()) {
        return std::unexpected(ConfigError::BadPort);
    }
    for (char c : text) {
        if (!is_ascii_digit(c)) {
            return std::unexpected(ConfigError::BadPort);
        }
    }
    // Zeros are skipped before the value is built, so "000443" gives 443. A text of zeros alone
    // has no significant digit and is refused, which keeps port 0 out.
    const std::size_t first_significant = text.find_first_not_of('0');
    if (first_significant == std::string_view::npos) {
        return std::unexpected(ConfigError::BadPort);
    }
    std::uint32_t value = 0;
    for (char c : text.substr(first_significant)) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Checked after each digit so the value cannot overflow: it is at most 65535 before a step
        // and therefore at most 655359 after it, however long the text is.
        if (value > kMaxPort) {
            return std::unexpected(ConfigError::BadPort);
        }
    }
    return value;
}

// Keeps three outcomes apart: no port written (an empty optional), a valid port, and an error. A
// ':' with nothing after it arrives as an empty text, not as an absent one, and is a bad port.
std::expected<std::optional<std::uint32_t>, ConfigError> parse_optional_port(
    std::optional<std::string_view> text) {
    if (!text) {
        return std::nullopt;
    }
    return parse_port(*text);
}

// "[literal]" optionally followed by ":port"; the literal keeps its brackets.
std::expected<HostAndPort, ConfigError> split_bracketed_authority(std::string_view authority) {
    // The search starts after the '['. A `close` of 1 means "[]", which has no literal. Colons
    // inside the brackets belong to the literal, so this form cannot be split at the last ':' like
    // a host name.
    const std::size_t close = authority.find(']', 1);
    if (close == std::string_view::npos || close == 1) {
        return std::unexpected(ConfigError::BadHost);
    }
    for (char c : authority.substr(1, close - 1)) {
        if (!is_bracketed_literal_char(c)) {
            return std::unexpected(ConfigError::BadHost);
        }
    }
    const std::string_view after = authority.substr(close + 1);
    std::optional<std::string_view> port_text;
    if (!after.empty()) {
        if (after.front() != ':') {
            return std::unexpected(ConfigError::BadHost);
        }
        port_text = after.substr(1);
    }
    auto port = parse_optional_port(port_text);
    if (!port) {
        return std::unexpected(port.error());
    }
    return HostAndPort{authority.substr(0, close + 1), *port};
}

// A host name optionally followed by ":port", split at the last ':'.
std::expected<HostAndPort, ConfigError> split_named_authority(std::string_view authority) {
    const std::size_t colon = authority.rfind(':');
    // Without a colon `colon` is npos and the host is the whole authority. In "a:b:80" the host
    // part is "a:b", which fails because a label cannot hold ':'. The host is checked before the
    // port, so when both are bad the host is reported.
    const std::string_view host = authority.substr(0, colon);
    if (!is_valid_host_name(host)) {
        return std::unexpected(ConfigError::BadHost);
    }
    std::optional<std::string_view> port_text;
    if (colon != std::string_view::npos) {
        port_text = authority.substr(colon + 1);
    }
    auto port = parse_optional_port(port_text);
    if (!port) {
        return std::unexpected(port.error());
    }
    return HostAndPort{host, *port};
}

std::expected<HostAndPort, ConfigError> split_host_and_port(std::string_view authority) {
    if (authority.starts_with('[')) {
        return split_bracketed_authority(authority);
    }
    return split_named_authority(authority);
}

ServerConfig build_config(const Scheme& scheme, const std::string& host,
                          std::optional<std::uint32_t> port) {
    std::string host_and_port = host;
    if (port && *port != scheme.default_port) {
        host_and_port += ':';
        host_and_port += std::to_string(*port);
    }
    std::string origin = std::string(scheme.name) + "://" + host_and_port;
    std::string api_base = origin + "/api";
    std::string ws_base = std::string(scheme.event_name) + "://" + host_and_port + "/events";
    return ServerConfig{std::move(origin), std::move(api_base), std::move(ws_base)};
}

}  // namespace

std::string_view config_error_name(ConfigError error) {
    switch (error) {
        case ConfigError::Missing:
            return "Missing";
        case ConfigError::Empty:
            return "Empty";
        case ConfigError::BadScheme:
            return "BadScheme";
        case ConfigError::Insecure:
            return "Insecure";
        case ConfigError::BadHost:
            return "BadHost";
        case ConfigError::BadPort:
            return "BadPort";
        case ConfigError::HasUserinfo:
            return "HasUserinfo";
        case ConfigError::HasPath:
            return "HasPath";
        case ConfigError::HasQuery:
            return "HasQuery";
        case ConfigError::HasFragment:
            return "HasFragment";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a case. A
    // value outside the enumeration that gets here is undefined behaviour.
    std::unreachable();
}

std::expected<ServerConfig, ConfigError> parse_server_config(std::optional<std::string_view> text) {
    if (!text) {
        return std::unexpected(ConfigError::Missing);
    }
    const std::string_view trimmed = trim_white_space(*text);
    if (trimmed.empty()) {
        return std::unexpected(ConfigError::Empty);
    }
    const std::size_t separator = trimmed.find(kSchemeSeparator);
    if (separator == std::string_view::npos) {
        return std::unexpected(ConfigError::BadScheme);
    }
    const auto scheme = parse_scheme(trimmed.substr(0, separator));
    if (!scheme) {
        return std::unexpected(scheme.error());
    }
    const std::string_view after_scheme = trimmed.substr(separator + kSchemeSeparator.size());
    // If none of these characters occurs, the authority is all that is left and the remainder
    // checked below is empty.
    const std::size_t authority_end = after_scheme.find_first_of("/?#");
    const std::string_view authority = after_scheme.substr(0, authority_end);
    if (authority.find('@') != std::string_view::npos) {
        return std::unexpected(ConfigError::HasUserinfo);
    }
    if (auto fault = check_after_authority(after_scheme.substr(authority.size()))) {
        return std::unexpected(*fault);
    }
    const auto host_and_port = split_host_and_port(authority);
    if (!host_and_port) {
        return std::unexpected(host_and_port.error());
    }
    const std::string host = ascii_lower(host_and_port->host);
    if (!scheme->secure && !is_loopback_host(host)) {
        return std::unexpected(ConfigError::Insecure);
    }
    return build_config(*scheme, host, host_and_port->port);
}

bool is_valid_host_name(std::string_view text) {
    if (text.empty() || text.size() > kMaxHostNameLength) {
        return false;
    }
    std::size_t label_start = 0;
    while (true) {
        const std::size_t dot = text.find('.', label_start);
        // For the last label `dot` is npos and `substr` clamps the length to the end of the text.
        // Empty labels are refused, so "a..b", ".a" and "a." are not valid names.
        if (!is_valid_label(text.substr(label_start, dot - label_start))) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        label_start = dot + 1;
    }
}

bool is_loopback_host(std::string_view host) {
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

}  // namespace tallowin::core
