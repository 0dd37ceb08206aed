#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text rules shared by the notifications, the crash records, the dock badge and tray, and the
// external-link and download policies. Every function is pure and safe to call from any thread.
// Texts are UTF-8; an ill-formed byte counts as one U+FFFD character, and every function that
// builds a text writes it as U+FFFD, so the texts it produces are always well-formed.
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

// Appends the first `n` characters of `text` (all of it when it is shorter).
void push_first_chars(std::string& out, std::string_view text, std::size_t n);

bool contains_char(std::string_view text, char32_t c);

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

// The dock badge for an unread count: "" for 0, the number up to 99, "99+" above.
std::string badge_label(std::uint32_t count);

// The tray tooltip for an unread count, in English or (when `english` is false) Korean.
std::string tray_tooltip(bool english, std::uint32_t count);

// Whether `url` is the page's own origin ("about:blank", the asset scheme on its host, or the
// asset host in http form), or the local plain-http chat server given as `server_origin`.
bool is_app_origin(std::string_view url, std::optional<std::string_view> server_origin);

// A file name split at its last '.': the extension keeps its '.'. A name without a '.', or
// whose only '.' is its first character, is all stem. Both parts view into the name.
struct FileNameParts {
    std::string_view stem;
    std::string_view extension;
};

FileNameParts split_file_extension(std::string_view name);

}  // namespace tallowin::core
