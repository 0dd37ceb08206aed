#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The clean-up of outside texts for the notifications, the crash records and the download
// names. Every function is pure and safe to call from any thread. Texts are UTF-8; an
// ill-formed byte counts as one U+FFFD character, and every function that builds a text
// writes it as U+FFFD, so the texts it produces are always well-formed.
namespace tallowin::core {

// Control characters that are not white space, the zero-width and direction marks
// (U+200B..U+200F, U+202A..U+202E, U+2066..U+2069), U+2060..U+2064 and U+FEFF.
bool is_invisible_char(char32_t c);

// A one-line text of at most `limit` characters: invisible characters dropped, every run of
// white space made one space, nothing leading or trailing. A longer text is cut to its first
// `limit` - 1 characters, without trailing spaces, and ends in "…". A limit of 0 gives "".
std::string sanitize_notification_text(std::string_view text, std::size_t limit);

// What `push_without_controls` does with a line feed.
enum class LineFeeds { Keep, ToSpace };

// Appends `text` to `out` with tab made a space, line feed kept or made a space, and every
// other control character (carriage return included) dropped.
void push_without_controls(std::string& out, std::string_view text, LineFeeds line_feeds);

}  // namespace tallowin::core
