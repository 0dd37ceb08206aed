#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters are Unicode scalar values carried in UTF-8 texts. These helpers walk a text
// character by character and answer the Unicode property questions the rule sets ask.
// Every function is pure and safe to call from any thread.
namespace tallowin::core {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// One decoded character and where its bytes lie in the text.
struct DecodedChar {
    char32_t value;
    std::size_t offset;
    std::size_t length;
};

// Decodes the character that starts at byte `offset`. An ill-formed sequence decodes as
// U+FFFD with a length of one byte, so any byte string is walked in finite steps.
// `offset` must be less than the text's size.
DecodedChar decode_char_at(std::string_view text, std::size_t offset);

// A forward range over the characters of a text: `for (DecodedChar c : chars(text))`.
class CharRange {
  public:
    class Iterator {
      public:
        using value_type = DecodedChar;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(std::string_view text, std::size_t offset);
        DecodedChar operator*() const { return current_; }
        Iterator& operator++();
        Iterator operator++(int);
        bool operator==(const Iterator& other) const {
            return current_.offset == other.current_.offset;
        }

      private:
        std::string_view text_;
        DecodedChar current_{};
    };

    explicit CharRange(std::string_view text) : text_(text) {}
    Iterator begin() const { return Iterator(text_, 0); }
    Iterator end() const { return Iterator(text_, text_.size()); }

  private:
    std::string_view text_;
};

inline CharRange chars(std::string_view text) {
    return CharRange(text);
}

// Appends the UTF-8 form of a scalar value; a surrogate or an out-of-range value is
// written as U+FFFD.
void append_char(std::string& out, char32_t c);

bool is_valid_utf8(std::string_view text);
std::size_t count_chars(std::string_view text);

// Appends the first `n` characters of `text` (all of it when it is shorter).
void push_first_chars(std::string& out, std::string_view text, std::size_t n);

bool contains_char(std::string_view text, char32_t c);

// The text with each ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// The text whole when it has at most `limit` characters, else its first `limit` - 1
// characters and "…", exactly `limit` characters. A limit of 0 gives the empty text.
std::string truncate_chars(std::string_view text, std::size_t limit);

// Unicode White_Space.
bool is_white_space(char32_t c);
// Unicode Alphabetic.
bool is_alphabetic(char32_t c);
// Unicode Numeric: the general categories Nd, Nl and No.
bool is_numeric(char32_t c);
// U+0000..U+001F, U+007F and U+0080..U+009F.
bool is_control(char32_t c);

// The text without the Unicode white space at both ends.
std::string_view trim_white_space(std::string_view text);
// The text without the Unicode white space at its start.
std::string_view trim_start_white_space(std::string_view text);

// ASCII-only lower-casing; every other byte is copied as it is.
std::string ascii_lower(std::string_view text);
bool ascii_equal_ignore_case(std::string_view a, std::string_view b);

}  // namespace tallowin::core
