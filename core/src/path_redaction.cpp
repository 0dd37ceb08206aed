#include "tallowin/core/path_redaction.hpp"

#include <array>

#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::string_view kHomeReplacement = "~";
constexpr std::string_view kUserReplacement = "<user>";

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// The character that ends right before byte `offset` (> 0); U+FFFD when that byte is not the
// end of a well-formed sequence.
char32_t char_before(std::string_view text, std::size_t offset) {
    std::size_t start = offset - 1;
    while (start > 0 && offset - start < 4 && is_continuation_byte(text[start])) {
        --start;
    }
    const DecodedChar c = decode_char_at(text, start);
    return c.offset + c.length == offset ? c.value : kReplacementChar;
}

bool followed_by_path_char(std::string_view text, std::size_t offset) {
    return offset < text.size() && is_path_char(decode_char_at(text, offset).value);
}

std::string redact_home(std::string_view text, std::string_view home) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = text.find(home, pos);
        if (found == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        const std::size_t after = found + home.size();
        if (followed_by_path_char(text, after)) {
            out.append(text.substr(pos, after - pos));
        } else {
            out.append(text.substr(pos, found - pos));
            out.append(kHomeReplacement);
        }
        pos = after;
    }
}

bool usable_home(std::string_view home) {
    return home.size() >= 3 && home.find_first_of("/\\") != std::string_view::npos;
}

struct UserMarker {
    std::string_view text;
    bool slash;
};

constexpr std::array<UserMarker, 3> kUserMarkers = {{
    {"/users/", true},
    {"/home/", true},
    {"\\users\\", false},
}};

bool ends_slash_user_name(char32_t c) {
    constexpr std::u32string_view kTerminators = U"\"'),/:;\\]`}";
    return is_white_space(c) || kTerminators.find(c) != std::u32string_view::npos;
}

bool ends_backslash_user_name(char32_t c) {
    constexpr std::u32string_view kTerminators = U"\"'/\\`\n";
    return kTerminators.find(c) != std::u32string_view::npos;
}

std::size_t user_name_end(std::string_view text, std::size_t start, bool slash_marker) {
    for (DecodedChar c : chars(text.substr(start))) {
        if (slash_marker ? ends_slash_user_name(c.value) : ends_backslash_user_name(c.value)) {
            return start + c.offset;
        }
    }
    return text.size();
}

// Finds the earliest user marker at or after a position. Each marker's next occurrence is
// remembered, so a long text is searched once per marker rather than once per step.
class UserMarkerSearch {
  public:
    struct Hit {
        std::size_t offset;
        const UserMarker* marker;
    };

    explicit UserMarkerSearch(std::string_view text) : lower_(ascii_lower(text)) {
        for (std::size_t i = 0; i < kUserMarkers.size(); ++i) {
            next_[i] = lower_.find(kUserMarkers[i].text);
        }
    }

    std::optional<Hit> earliest_from(std::size_t pos) {
        std::optional<Hit> best;
        for (std::size_t i = 0; i < kUserMarkers.size(); ++i) {
            if (next_[i] != std::string::npos && next_[i] < pos) {
                next_[i] = lower_.find(kUserMarkers[i].text, pos);
            }
            if (next_[i] != std::string::npos && (!best || next_[i] < best->offset)) {
                best = Hit{next_[i], &kUserMarkers[i]};
            }
        }
        return best;
    }

  private:
    std::string lower_;
    std::array<std::size_t, kUserMarkers.size()> next_{};
};

std::string redact_user_segments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    UserMarkerSearch search(text);
    std::size_t pos = 0;
    while (const auto found = search.earliest_from(pos)) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the loop's condition checked it.
        const UserMarkerSearch::Hit& hit = *found;
        const std::size_t marker_end = hit.offset + hit.marker->text.size();
        out.append(text.substr(pos, marker_end - pos));
        pos = marker_end;
        if (hit.offset > 0 && is_path_char(char_before(text, hit.offset))) {
            continue;
        }
        const std::size_t name_end = user_name_end(text, marker_end, hit.marker->slash);
        if (name_end > marker_end) {
            out.append(kUserReplacement);
            pos = name_end;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string redact_user_paths(std::string_view text, std::optional<std::string_view> home) {
    if (home) {
        const std::string_view trimmed = trim_trailing_separators(*home);
        if (usable_home(trimmed)) {
            return redact_user_segments(redact_home(text, trimmed));
        }
    }
    return redact_user_segments(text);
}

bool is_path_char(char32_t c) {
    return c == U'-' || c == U'.' || c == U'_' || is_alphabetic(c) || is_numeric(c);
}

std::string_view trim_trailing_separators(std::string_view text) {
    const std::size_t end = text.find_last_not_of("/\\");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace tallowin::core
