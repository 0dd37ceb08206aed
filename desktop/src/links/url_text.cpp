/*
 * Decodes the text character by character and stops at the first match; empty text gives false.
 */
#include "url_text.hpp"

#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

bool has_space_or_control(std::string_view text) {
    for (core::DecodedChar c : core::chars(text)) {
        if (core::is_white_space(c.value) || core::is_control(c.value)) {
            return true;
        }
    }
    return false;
}

}  // namespace tallowin::desktop
