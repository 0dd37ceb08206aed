// Feeds arbitrary bytes to the server-address parser and checks what every accepted address
// must satisfy: the shape of the three texts, idempotence on the origin, and loopback-only http.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tallowin/core/config.hpp"

namespace {

using tallowin::core::ServerConfig;

void require(bool property) {
    if (!property) {
        __builtin_trap();
    }
}

// The host of an origin's authority: a bracketed literal, or everything before the port.
std::string_view host_of(std::string_view authority) {
    if (authority.starts_with('[')) {
        return authority.substr(0, authority.find(']') + 1);
    }
    return authority.substr(0, authority.find(':'));
}

void check_accepted(const ServerConfig& config) {
    const bool secure = config.origin.starts_with("https://");
    require(secure || config.origin.starts_with("http://"));
    const std::string_view authority = std::string_view(config.origin).substr(secure ? 8 : 7);
    require(!authority.empty());

    require(config.api_base == config.origin + "/api");
    const std::string events_scheme = secure ? "wss://" : "ws://";
    require(config.ws_base == events_scheme + std::string(authority) + "/events");

    if (!secure) {
        require(tallowin::core::is_loopback_host(host_of(authority)));
    }

    const auto again = tallowin::core::parse_server_config(config.origin);
    require(again.has_value() && *again == config);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = tallowin::core::parse_server_config(std::string_view(text));
    if (result) {
        check_accepted(*result);
    } else {
        require(!tallowin::core::config_error_name(result.error()).empty());
    }
    return 0;
}
