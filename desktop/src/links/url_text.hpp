#pragma once

#include <string_view>

namespace tallowin::desktop {

// Whether the text holds Unicode white space or a control character (U+0000..U+001F,
// U+007F..U+009F): addresses with either are never opened or downloaded.
bool has_space_or_control(std::string_view text);

}  // namespace tallowin::desktop
