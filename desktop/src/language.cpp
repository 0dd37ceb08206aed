/*
 * Picks English or Korean from the first entry of the preference list alone; a "ko" further down
 * changes nothing.
 */
#include "language.hpp"

#include <string_view>

#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

bool use_english(std::span<const std::string> preferred_languages) {
    if (preferred_languages.empty()) {
        return true;
    }
    const std::string_view first = preferred_languages.front();
    if (first.empty() || !core::is_valid_utf8(first)) {
        return true;
    }
    // Without a separator the whole entry is compared: "ko_KR.UTF-8" gives "ko", while "kor" stays
    // "kor" and means English.
    const std::string_view primary = first.substr(0, first.find_first_of("-_."));
    return !core::ascii_equal_ignore_case(primary, "ko");
}

core::Language tray_language(std::span<const std::string> preferred_languages) {
    return use_english(preferred_languages) ? core::Language::English : core::Language::Korean;
}

}  // namespace tallowin::desktop
