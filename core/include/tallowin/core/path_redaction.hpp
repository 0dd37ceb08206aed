#pragma once

#include <optional>
#include <string>
#include <string_view>

// The clean-up of the user paths in a panic's texts. Every function is pure and safe to call
// from any thread.
namespace tallowin::core {

// Hides user paths: occurrences of the home directory (when it is at least 3 bytes without its
// trailing separators and holds a '/' or '\') become "~" unless a path character follows
// them, then the user name after "/users/", "/home/" or "\users\" (any case) becomes
// "<user>" unless a path character precedes the marker. The output is valid UTF-8 when the
// text and the home are.
std::string redact_user_paths(std::string_view text, std::optional<std::string_view> home);

// Unicode Alphabetic or Numeric, '-', '.' or '_'.
bool is_path_char(char32_t c);

// The text without all of its trailing '/' and '\' characters.
std::string_view trim_trailing_separators(std::string_view text);

}  // namespace tallowin::core
