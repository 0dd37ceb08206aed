/*
 * Decides by scheme whether an address may be opened outside, and opens it if so. The checks run
 * from cheap and general (size, characters) to those of the one scheme that matched, and a scheme
 * without a rule is refused. The address is only inspected, never rewritten, so the opener gets
 * the text that was checked.
 */
#include "external_links.hpp"

#include <fmt/format.h>

#include "tallowin/core/text_split.hpp"
#include "tallowin/core/utf8.hpp"
#include "url_text.hpp"

namespace tallowin::desktop {

namespace {

bool is_allowed_mail_link(std::string_view rest) {
    // A '?' right after the colon would mean a mail link with header fields but no recipient in
    // front.
    return !rest.empty() && rest.front() != '?';
}

// `rest` is what follows "https:".
bool is_allowed_https(std::string_view rest) {
    if (!rest.starts_with("//")) {
        return false;
    }
    core::SplitCursor cursor{rest.substr(2)};
    // The authority ends at the first '/', '?' or '#', so an "@" further on is allowed:
    // "//host/@name" passes, "//user@host/" does not.
    const std::string_view authority = core::split_on_chars_next(cursor, U"/?#").value_or("");
    return !authority.empty() && !core::contains_char(authority, U'@');
}

bool is_allowed_external_url(std::string_view url) {
    if (url.empty() || url.size() > kMaxExternalUrlBytes || has_space_or_control(url)) {
        return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    if (core::ascii_equal_ignore_case(scheme, "mailto")) {
        return is_allowed_mail_link(rest);
    }
    if (core::ascii_equal_ignore_case(scheme, "https")) {
        return is_allowed_https(rest);
    }
    return false;
}

}  // namespace

std::expected<void, std::string> open_external_url(const ShellContext& context,
                                                   std::string_view url) {
    if (!is_allowed_external_url(url)) {
        context.log.line("external link refused");
        return std::unexpected(std::string("not_allowed"));
    }
    // Asked after the check, so the variable never changes which addresses are refused; the caller
    // sees success as if it had opened.
    if (context.env.get(kNoOpenVariable)) {
        context.log.line("external link allowed (TALLOWIN_NO_OPEN: not opened)");
        return {};
    }
    if (platform::Result<> opened = context.app.open_url(url); !opened) {
        return std::unexpected(fmt::format("open: {}", opened.error().text));
    }
    return {};
}

}  // namespace tallowin::desktop
