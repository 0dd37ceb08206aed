#include "tallowin/core/utf8.hpp"

#include <unicode/uchar.h>

#include <algorithm>

namespace tallowin::core {

namespace {

bool is_continuation(unsigned char b) {
    return (b & 0xC0U) == 0x80U;
}

}  // namespace

DecodedChar decode_char_at(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    const DecodedChar invalid{kReplacementChar, offset, 1};
    if (lead < 0x80U) {
        return {lead, offset, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        value = lead & 0x1FU;
        minimum = 0x80;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        value = lead & 0x0FU;
        minimum = 0x800;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        value = lead & 0x07U;
        minimum = 0x10000;
    } else {
        return invalid;
    }
    if (text.size() - offset < length) {
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[offset + i]);
        if (!is_continuation(b)) {
            return invalid;
        }
        value = (value << 6U) | (b & 0x3FU);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return invalid;
    }
    return {value, offset, length};
}

CharRange::Iterator::Iterator(std::string_view text, std::size_t offset) : text_(text) {
    current_ = offset < text_.size() ? decode_char_at(text_, offset) : DecodedChar{0, offset, 0};
}

CharRange::Iterator& CharRange::Iterator::operator++() {
    const std::size_t next = current_.offset + current_.length;
    current_ = next < text_.size() ? decode_char_at(text_, next) : DecodedChar{0, next, 0};
    return *this;
}

CharRange::Iterator CharRange::Iterator::operator++(int) {
    Iterator before = *this;
    ++*this;
    return before;
}

void append_char(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacementChar;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (c >> 6U)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0U | (c >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (c >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((c >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((c >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (c & 0x3FU)));
    }
}

bool is_valid_utf8(std::string_view text) {
    return std::ranges::none_of(chars(text), [&](DecodedChar c) {
        // A genuine U+FFFD in the text takes three bytes; a decoding failure takes one.
        return c.value == kReplacementChar && c.length == 1;
    });
}

std::size_t count_chars(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::distance(chars(text)));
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

std::string to_valid_utf8(std::string_view text) {
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (DecodedChar c : chars(text)) {
        append_char(out, c.value);
    }
    return out;
}

std::string truncate_chars(std::string_view text, std::size_t limit) {
    if (limit == 0) {
        return {};
    }
    std::size_t count = 0;
    std::size_t cut = 0;
    for (DecodedChar c : chars(text)) {
        ++count;
        if (count == limit) {
            cut = c.offset;
        }
        if (count > limit) {
            return std::string(text.substr(0, cut)) + "\u2026";
        }
    }
    return std::string(text);
}

bool is_white_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

bool is_alphabetic(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) != 0;
}

bool is_numeric(char32_t c) {
    const auto category = u_charType(static_cast<UChar32>(c));
    return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
           category == U_OTHER_NUMBER;
}

bool is_control(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

std::string_view trim_start_white_space(std::string_view text) {
    for (DecodedChar c : chars(text)) {
        if (!is_white_space(c.value)) {
            return text.substr(c.offset);
        }
    }
    return {};
}

std::string_view trim_white_space(std::string_view text) {
    text = trim_start_white_space(text);
    std::size_t end = 0;
    for (DecodedChar c : chars(text)) {
        if (!is_white_space(c.value)) {
            end = c.offset + c.length;
        }
    }
    return text.substr(0, end);
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& ch : out) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return out;
}

bool ascii_equal_ignore_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ascii_lower(a) == ascii_lower(b);
}

}  // namespace tallowin::core
