#include "tallowin/core/text_cleanup.hpp"

#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// Invisible characters dropped, white space runs made single inner spaces. Returns the number
// of characters written.
std::size_t push_collapsed(std::string& out, std::string_view text) {
    std::size_t count = 0;
    bool space_pending = false;
    for (DecodedChar c : chars(text)) {
        if (is_invisible_char(c.value)) {
            continue;
        }
        if (is_white_space(c.value)) {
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

std::string cut_with_ellipsis(std::string_view text, std::size_t limit) {
    std::string out;
    push_first_chars(out, text, limit - 1);
    while (out.ends_with(' ')) {
        out.pop_back();
    }
    out.append(kEllipsis);
    return out;
}

}  // namespace

bool is_invisible_char(char32_t c) {
    if (is_control(c)) {
        return !is_white_space(c);
    }
    return (c >= U'\u200B' && c <= U'\u200F') || (c >= U'\u202A' && c <= U'\u202E') ||
           (c >= U'\u2060' && c <= U'\u2064') || (c >= U'\u2066' && c <= U'\u2069') ||
           c == U'\uFEFF';
}

std::string sanitize_notification_text(std::string_view text, std::size_t limit) {
    if (limit == 0) {
        return {};
    }
    std::string out;
    if (push_collapsed(out, text) <= limit) {
        return out;
    }
    return cut_with_ellipsis(out, limit);
}

void push_without_controls(std::string& out, std::string_view text, LineFeeds line_feeds) {
    for (DecodedChar c : chars(text)) {
        if (c.value == U'\t') {
            out.push_back(' ');
        } else if (c.value == U'\n') {
            out.push_back(line_feeds == LineFeeds::Keep ? '\n' : ' ');
        } else if (!is_control(c.value)) {
            append_char(out, c.value);
        }
    }
}

}  // namespace tallowin::core
