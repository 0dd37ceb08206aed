#include "tallowin/core/record_fields.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallowin::core {
namespace {

TEST(CrashEscape, EscapesTheFourSpecialBytesAndRoundTrips) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const std::vector<Case> cases = {
        {"a\tb", "a%09b"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"100%", "100%25"},
        {"%25 stays literal", "%2525 stays literal"},
        {"\xED\x95\x9C\xEA\xB8\x80 caf\xC3\xA9 \xF0\x9F\x98\x80",
         "\xED\x95\x9C\xEA\xB8\x80 caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_field(c.text), c.escaped) << c.text;
        EXPECT_EQ(percent_decode_field(c.escaped), c.text) << c.text;
    }
}

TEST(CrashEscape, DecodesHexDigitsOfEitherCase) {
    EXPECT_EQ(percent_decode_field("%0a%0A%c3%A9%41"),
              "\n\n\xC3\xA9"
              "A");
}

TEST(CrashEscape, UndecodableFields) {
    const std::vector<std::string> fields = {
        "ends in %", "%",      "%4",  "%4g",       "x%4%41",        "%C3",
        "%C3x",      "%C3%41", "%FF", "%ED%A0%80", "raw \xC3 byte", "%G0",
    };
    for (const std::string& field : fields) {
        EXPECT_EQ(percent_decode_field(field), std::nullopt) << field;
    }
}

}  // namespace
}  // namespace tallowin::core
