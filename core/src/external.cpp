/*
 * Cleans and shortens text for notifications, builds unread count labels, splits text at chosen
 * characters and decides whether a URL belongs to the application itself. Text is walked as
 * decoded characters, so limits count characters and not bytes. The two split functions keep their
 * place in a SplitCursor owned by the caller, and is_app_origin uses the forward one to cut out
 * the authority. No state is kept here between calls.
 */
#include "tallowin/core/external.hpp"

#include <algorithm>

#include "tallowin/core/app_scheme.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::uint32_t kBadgeMaximum = 99;
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kTooltipTitle = "Tallowin";
constexpr std::string_view kHttpPrefix = "http://";

bool is_white_space_or_control(char32_t c) {
    return is_white_space(c) || is_control(c);
}

bool holds_white_space_or_control(std::string_view text) {
    return std::ranges::any_of(chars(text),
                               [](DecodedChar c) { return is_white_space_or_control(c.value); });
}

bool is_separator(char32_t c, std::u32string_view separators) {
    return separators.find(c) != std::u32string_view::npos;
}

// Invisible characters dropped, white space runs made single inner spaces. Returns the number
// of characters written.
std::size_t push_collapsed(std::string& out, std::string_view text) {
    std::size_t count = 0;
    bool space_pending = false;
    for (DecodedChar c : chars(text)) {
        // Skipping leaves `space_pending` as it is, so spaces on both sides of an invisible
        // character still merge into one.
        if (is_invisible_char(c.value)) {
            continue;
        }
        if (is_white_space(c.value)) {
            // A space is written when the next visible character arrives, which drops trailing
            // ones; the empty test drops leading ones. "  a \n b " becomes "a b" with a count of
            // 3.
            space_pending = !out.empty();
            continue;
        }
        if (space_pending) {
            out.push_back(' ');
            ++count;
            space_pending = false;
        }
        append_char(out, c.value);
        ++count;
    }
    return count;
}

// `limit` must be at least 1, or the subtraction wraps. One character is kept for the ellipsis:
// "abc defg" with limit 5 is cut to "abc ", trimmed to "abc" and ends as "abc…".
std::string cut_with_ellipsis(std::string_view text, std::size_t limit) {
    std::string out;
    push_first_chars(out, text, limit - 1);
    while (out.ends_with(' ')) {
        out.pop_back();
    }
    out.append(kEllipsis);
    return out;
}

// A plain-http origin without path, query, fragment, user information, white space or
// controls; only such a server origin can be the application's own.
bool is_usable_server_origin(std::string_view origin) {
    if (origin.size() <= kHttpPrefix.size() || !origin.starts_with(kHttpPrefix)) {
        return false;
    }
    const std::string_view host = origin.substr(kHttpPrefix.size());
    // A trailing slash is enough to make the origin unusable, as '/' is among the refused
    // characters.
    return host.find_first_of("/?#@") == std::string_view::npos &&
           !holds_white_space_or_control(origin);
}

// Compares exactly, so both arguments must already be in lower case.
bool is_own_asset_origin(std::string_view scheme, std::string_view authority) {
    if (scheme == kAppScheme) {
        return authority == kAppHost;
    }
    return (scheme == "http" || scheme == "https") && authority == kAppHttpHost;
}

}  // namespace

bool is_invisible_char(char32_t c) {
    if (is_control(c)) {
        // White space controls such as tab and line feed do not count as invisible, so that
        // push_collapsed turns them into spaces and does not join the words around them.
        return !is_white_space(c);
    }
    // Covers zero-width characters and direction marks, embeddings and overrides, the word joiner
    // and invisible operators, isolates, and the byte order mark. Direction controls could
    // otherwise reorder the text shown.
    return (c >= U'\u200B' && c <= U'\u200F') || (c >= U'\u202A' && c <= U'\u202E') ||
           (c >= U'\u2060' && c <= U'\u2064') || (c >= U'\u2066' && c <= U'\u2069') ||
           c == U'\uFEFF';
}

std::string sanitize_notification_text(std::string_view text, std::size_t limit) {
    if (limit == 0) {
        return {};
    }
    std::string out;
    // The limit applies to the collapsed text, so long input made up mostly of white space may fit
    // without a cut.
    if (push_collapsed(out, text) <= limit) {
        return out;
    }
    return cut_with_ellipsis(out, limit);
}

void push_without_controls(std::string& out, std::string_view text, LineFeeds line_feeds) {
    for (DecodedChar c : chars(text)) {
        // Tab and line feed are handled before the control test, which would drop them. Runs are
        // not collapsed here, unlike in push_collapsed.
        if (c.value == U'\t') {
            out.push_back(' ');
        } else if (c.value == U'\n') {
            out.push_back(line_feeds == LineFeeds::Keep ? '\n' : ' ');
        } else if (!is_control(c.value)) {
            append_char(out, c.value);
        }
    }
}

void push_first_chars(std::string& out, std::string_view text, std::size_t n) {
    for (DecodedChar c : chars(text)) {
        if (n == 0) {
            return;
        }
        append_char(out, c.value);
        --n;
    }
}

bool contains_char(std::string_view text, char32_t c) {
    return std::ranges::any_of(chars(text), [c](DecodedChar d) { return d.value == c; });
}

std::optional<std::string_view> split_on_chars_next(SplitCursor& cursor,
                                                    std::u32string_view separators) {
    // The flag tells a last empty piece from the end: "a/" split at '/' gives "a", then "", then
    // nullopt. Empty text gives one empty piece.
    if (cursor.exhausted) {
        return std::nullopt;
    }
    const std::string_view text = cursor.rest;
    for (DecodedChar c : chars(text)) {
        if (is_separator(c.value, separators)) {
            // Steps over the whole separator, which may take several bytes.
            cursor.rest = text.substr(c.offset + c.length);
            return text.substr(0, c.offset);
        }
    }
    cursor.rest = {};
    cursor.exhausted = true;
    return text;
}

// Gives the pieces from the back: "a/b/c" yields "c", "b", "a". Each call decodes all the
// remaining text again.
std::optional<std::string_view> rsplit_on_chars_next(SplitCursor& cursor,
                                                     std::u32string_view separators) {
    if (cursor.exhausted) {
        return std::nullopt;
    }
    // Forward decoding finds the same characters as a front split does, even in ill-formed text.
    const std::string_view text = cursor.rest;
    std::optional<DecodedChar> last_separator;
    for (DecodedChar c : chars(text)) {
        if (is_separator(c.value, separators)) {
            last_separator = c;
        }
    }
    if (!last_separator) {
        cursor.rest = {};
        cursor.exhausted = true;
        return text;
    }
    cursor.rest = text.substr(0, last_separator->offset);
    return text.substr(last_separator->offset + last_separator->length);
}

// Zero gives an empty label, 99 gives "99", and 100 or more gives "99+".
std::string badge_label(std::uint32_t count) {
    if (count == 0) {
        return {};
    }
    if (count > kBadgeMaximum) {
        return std::to_string(kBadgeMaximum) + "+";
    }
    return std::to_string(count);
}

std::string tray_tooltip(bool english, std::uint32_t count) {
    if (count == 0) {
        return std::string(kTooltipTitle);
    }
    const std::string head = std::string(kTooltipTitle) + " \u2014 ";
    const std::string label = badge_label(count);
    if (english) {
        return head + label + " unread";
    }
    return head + "안 읽음 " + label;
}

bool is_app_origin(std::string_view url, std::optional<std::string_view> server_origin) {
    if (url.empty()) {
        return false;
    }
    if (url == "about:blank") {
        return true;
    }
    // Browsers remove tabs and line feeds inside a URL, so such text could lead to another host
    // than the one read here.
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

FileNameParts split_file_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension, so ".profile" stays whole. "a.tar.gz" gives
    // "a.tar" and ".gz", with the dot kept in the second part; both are views into `name`.
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace tallowin::core
