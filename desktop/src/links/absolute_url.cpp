/*
 * Checks only the scheme in front of the first colon and lowers its case; what follows is neither
 * parsed nor checked.
 */
#include "absolute_url.hpp"

#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

namespace {

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_scheme_char(char c) {
    return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> normalise_absolute_url(std::string_view text) {
    const std::size_t colon = text.find(':');
    // A colon found past position 0 also proves that `text[0]` exists.
    if (colon == std::string_view::npos || colon == 0 || !is_ascii_letter(text[0])) {
        return std::nullopt;
    }
    const std::string_view scheme = text.substr(0, colon);
    for (char c : scheme) {
        if (!is_scheme_char(c)) {
            return std::nullopt;
        }
    }
    // The second part starts at the colon itself: "ABC:Def" becomes "abc:Def".
    return core::ascii_lower(scheme) + std::string(text.substr(colon));
}

}  // namespace tallowin::desktop
