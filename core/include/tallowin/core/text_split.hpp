#pragma once

#include <optional>
#include <string_view>

// Splitting a text at any of a set of characters, piece by piece from either end. Every
// function is pure and safe to call from any thread; pieces view into the text.
namespace tallowin::core {

// The part of a text not yet split into pieces. A plain view could not tell a text whose last
// piece was taken from one with an empty piece left ("a/" split at '/' gives "a" and then "").
struct SplitCursor {
    std::string_view rest;
    bool exhausted = false;
};

// The next piece of the cursor's text split at any character of `separators`, from the front:
// the text before the first separator, which is removed from the cursor together with that
// separator. Without a separator the whole rest is the piece and the cursor is exhausted; an
// exhausted cursor gives nothing. A text with k separators gives k + 1 pieces.
std::optional<std::string_view> split_on_chars_next(SplitCursor& cursor,
                                                    std::u32string_view separators);

// As `split_on_chars_next`, from the back: the text after the last separator.
std::optional<std::string_view> rsplit_on_chars_next(SplitCursor& cursor,
                                                     std::u32string_view separators);

}  // namespace tallowin::core
