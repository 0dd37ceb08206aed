// Sanitized notification texts are short, clean, one-line and stable under a second clean-up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tallowin/core/text_cleanup.hpp"
#include "tallowin/core/utf8.hpp"

namespace {

using tallowin::core::chars;
using tallowin::core::DecodedChar;

// Feeds arbitrary bytes to `sanitize_notification_text` and traps as soon as a property of the
// result fails, which the fuzzer sees as a crash. The first input byte picks the length limit and
// the rest is the text, which need not be valid UTF-8.
void require(bool property) {
    if (!property) {
        __builtin_trap();
    }
}

void check_clean(std::string_view out) {
    require(tallowin::core::is_valid_utf8(out));
    bool previous_was_space = false;
    for (DecodedChar c : chars(out)) {
        require(!tallowin::core::is_invisible_char(c.value));
        require(!tallowin::core::is_control(c.value));
        const bool space = tallowin::core::is_white_space(c.value);
        // Every white space run becomes one plain space.
        require(!space || c.value == U' ');
        // Two adjacent spaces trap here, so "a b" passes and "a  b" does not.
        require(!(space && previous_was_space));
        previous_was_space = space;
    }
    require(!out.starts_with(' '));
    require(!out.ends_with(' '));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Maps the byte 0 to 255 onto a limit of 1 to 256 characters, so a zero limit is not
    // exercised.
    const std::size_t limit = std::size_t{data[0]} + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string out = tallowin::core::sanitize_notification_text(text, limit);
    require(tallowin::core::count_chars(out) <= limit);
    check_clean(out);
    require(tallowin::core::sanitize_notification_text(out, limit) == out);
    return 0;
}
