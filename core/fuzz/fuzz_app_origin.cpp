// The app-origin test on arbitrary URLs and server origins: no crash, and the answer keeps the
// properties the navigation and download policies rely on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tallowin/core/app_origin.hpp"
#include "tallowin/core/utf8.hpp"

namespace {

using tallowin::core::is_app_origin;

void require(bool property) {
    if (!property) {
        __builtin_trap();
    }
}

bool holds_white_space_or_control(std::string_view text) {
    return std::ranges::any_of(tallowin::core::chars(text), [](tallowin::core::DecodedChar c) {
        return tallowin::core::is_white_space(c.value) || tallowin::core::is_control(c.value);
    });
}

// The URL with the ASCII letters of its scheme and authority upper-cased; unchanged when it has
// no "://".
std::string upper_case_scheme_and_authority(std::string_view url) {
    std::string out(url);
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) {
        return out;
    }
    const std::size_t authority_end =
        std::min(url.find_first_of("/?#", scheme_end + 3), url.size());
    for (std::size_t i = 0; i < authority_end; ++i) {
        if (out[i] >= 'a' && out[i] <= 'z') {
            out[i] = static_cast<char>(out[i] - 'a' + 'A');
        }
    }
    return out;
}

}  // namespace

// Input: a flag byte; when its low bit is set, a length byte and that many bytes of server
// origin; the rest is the URL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view rest = input.substr(1);
    std::optional<std::string_view> server_origin;
    if ((data[0] & 1U) != 0 && !rest.empty()) {
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::uint8_t>(rest[0]), rest.size() - 1);
        server_origin = rest.substr(1, length);
        rest = rest.substr(1 + length);
    }
    const std::string_view url = rest;

    const bool answer = is_app_origin(url, server_origin);
    const bool answer_without_server = is_app_origin(url, std::nullopt);

    if (holds_white_space_or_control(url)) {
        require(!answer);
    }
    // A server origin can only add to the application's own origins.
    require(answer || !answer_without_server);
    require(is_app_origin(upper_case_scheme_and_authority(url), server_origin) == answer);
    if (server_origin && server_origin->starts_with("https://")) {
        require(answer == answer_without_server);
    }
    return 0;
}
