#include "tallowin/core/text_split.hpp"

#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

bool is_separator(char32_t c, std::u32string_view separators) {
    return separators.find(c) != std::u32string_view::npos;
}

}  // namespace

std::optional<std::string_view> split_on_chars_next(SplitCursor& cursor,
                                                    std::u32string_view separators) {
    if (cursor.exhausted) {
        return std::nullopt;
    }
    const std::string_view text = cursor.rest;
    for (DecodedChar c : chars(text)) {
        if (is_separator(c.value, separators)) {
            cursor.rest = text.substr(c.offset + c.length);
            return text.substr(0, c.offset);
        }
    }
    cursor.rest = {};
    cursor.exhausted = true;
    return text;
}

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

}  // namespace tallowin::core
