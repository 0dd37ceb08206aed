/*
 * Answers whether a URL belongs to the application: the blank page, one of its own asset origins,
 * or the configured plain-http server. The authority is cut out of the URL up to the first path,
 * query or fragment character and compared whole, in ASCII lower case, so a longer host that
 * merely starts with an own name is refused. The server origin is consulted last, after its form
 * has been checked.
 */
#include "tallowin/core/app_origin.hpp"

#include <algorithm>
#include <string>

#include "tallowin/core/app_scheme.hpp"
#include "tallowin/core/text_split.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::string_view kHttpPrefix = "http://";

bool is_white_space_or_control(char32_t c) {
    return is_white_space(c) || is_control(c);
}

bool holds_white_space_or_control(std::string_view text) {
    return std::ranges::any_of(chars(text),
                               [](DecodedChar c) { return is_white_space_or_control(c.value); });
}

// A plain-http origin without path, query, fragment, user information, white space or
// controls; only such a server origin can be the application's own.
bool is_usable_server_origin(std::string_view origin) {
    if (origin.size() <= kHttpPrefix.size() || !origin.starts_with(kHttpPrefix)) {
        return false;
    }
    const std::string_view host = origin.substr(kHttpPrefix.size());
    return host.find_first_of("/?#@") == std::string_view::npos &&
           !holds_white_space_or_control(origin);
}

bool is_own_asset_origin(std::string_view scheme, std::string_view authority) {
    if (scheme == kAppScheme) {
        return authority == kAppHost;
    }
    return (scheme == "http" || scheme == "https") && authority == kAppHttpHost;
}

}  // namespace

bool is_app_origin(std::string_view url, std::optional<std::string_view> server_origin) {
    if (url.empty()) {
        return false;
    }
    if (url == "about:blank") {
        return true;
    }
    if (holds_white_space_or_control(url)) {
        return false;
    }
    const std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) {
        return false;
    }
    SplitCursor after_scheme{url.substr(scheme_end + 3)};
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): a new cursor always gives a piece.
    const std::string_view raw_authority = *split_on_chars_next(after_scheme, U"/?#");
    if (raw_authority.find('@') != std::string_view::npos) {
        return false;
    }
    const std::string scheme = ascii_lower(url.substr(0, scheme_end));
    const std::string authority = ascii_lower(raw_authority);
    if (is_own_asset_origin(scheme, authority)) {
        return true;
    }
    if (!server_origin || !is_usable_server_origin(*server_origin)) {
        return false;
    }
    return scheme + "://" + authority == ascii_lower(*server_origin);
}

}  // namespace tallowin::core
