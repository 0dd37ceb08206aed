#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallowin::desktop {

// The text form of an absolute URL: a scheme (an ASCII letter, then ASCII letters, digits, '+',
// '-' or '.') followed by ':'. The form has the scheme in lower case and the rest as written,
// which is all the deep-link grammar needs of a normalised URL. Nothing for any other text.
std::optional<std::string> normalise_absolute_url(std::string_view text);

}  // namespace tallowin::desktop
