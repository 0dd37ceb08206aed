/*
 * Checks the UTF-8 helpers from both sides: decoding bytes into characters, and building or
 * cutting strings without splitting a character. Expected bytes are mostly spelled as hex escapes,
 * so the tests compare exact encodings and not merely characters that look alike. Where inputs
 * differ only in data, a table drives one loop, and the case name or input is streamed into the
 * assertion to identify a failing row. The values helper collects what chars yields so that a
 * whole decoding can be compared at once.
 */
#include "tallowin/core/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.hpp"

namespace tallowin::core {
namespace {

using testing::repeat;

std::vector<char32_t> values(std::string_view text) {
    std::vector<char32_t> out;
    for (DecodedChar c : chars(text)) {
        out.push_back(c.value);
    }
    return out;
}

TEST(Utf8, DecodesWellFormedSequencesOfEveryLength) {
    EXPECT_EQ(values("a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80"),
              (std::vector<char32_t>{U'a', U'\u00E9', U'\u2026', U'\U0001F600'}));
}

TEST(Utf8, IllFormedBytesDecodeOneByteAtATime) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t count;
    };
    // A table: each case on its own lines.
    // clang-format off
    const std::vector<Case> cases = {
        {"lone continuation", "\x80", 1},
        {"overlong slash", "\xC0\xAF", 2},
        {"truncated three-byte", "\xE2\x80", 2},
        {"surrogate", "\xED\xA0\x80", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4},
        {"lead without continuation", "\xC3x", 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Counting and validity are checked on the same bytes because ill-formed text still has a
        // length: the surrogate row's three bytes count as three characters, not one. In the last
        // row the lead byte counts alone and the 'x' after it survives as its own character.
        EXPECT_EQ(count_chars(c.text), c.count) << c.name;
        EXPECT_FALSE(is_valid_utf8(c.text)) << c.name;
    }
    // These bytes are the proper encoding of U+FFFD, so text that really contains the replacement
    // character must not be mistaken for ill-formed text.
    EXPECT_TRUE(is_valid_utf8("\xEF\xBF\xBD"));
}

TEST(Utf8, AppendCharRoundTripsAndReplacesInvalidValues) {
    std::string out;
    for (char32_t c : {U'a', U'\u00E9', U'\u2026', U'\U0001F600'}) {
        append_char(out, c);
    }
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x98\x80");
    std::string bad;
    // A surrogate and the first value past U+10FFFF cannot be written as character literals, hence
    // the casts. Each must append the three bytes of U+FFFD.
    append_char(bad, static_cast<char32_t>(0xD800));
    append_char(bad, static_cast<char32_t>(0x110000));
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, PropertiesComeFromUnicode) {
    EXPECT_TRUE(is_white_space(U'\u3000'));
    EXPECT_TRUE(is_white_space(U'\u0085'));
    // The zero width space lacks the White_Space property despite its name.
    EXPECT_FALSE(is_white_space(U'\u200B'));
    EXPECT_TRUE(is_alphabetic(U'\uD55C'));
    EXPECT_TRUE(is_numeric(U'\u2167'));
    EXPECT_TRUE(is_numeric(U'\u00BD'));
    EXPECT_FALSE(is_alphabetic(U'_'));
    // U+009F is the last C1 control; U+00A0, right after it, is the no-break space, so the pair
    // pins the upper boundary.
    EXPECT_TRUE(is_control(U'\u009F'));
    EXPECT_FALSE(is_control(U'\u00A0'));
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(trim_white_space("\u3000 a b\t\u00A0"), "a b");
    EXPECT_EQ(trim_white_space(" \u2028 "), "");
    EXPECT_EQ(trim_start_white_space("  x "), "x ");
}

TEST(PushFirstChars, AppendsAPrefixCountedInChars) {
    struct Case {
        std::string text;
        std::size_t n;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"h\u00E9llo", 2, "h\u00E9"},
        {"h\u00E9llo", 5, "h\u00E9llo"},
        {"h\u00E9llo", 99, "h\u00E9llo"},
        {"h\u00E9llo", 0, ""},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        // The initial ">" must survive, which shows that the function appends and does not
        // overwrite.
        std::string out = ">";
        push_first_chars(out, c.text, c.n);
        EXPECT_EQ(out, ">" + c.expected) << c.text << " " << c.n;
    }
}

TEST(ContainsChar, ComparesWholeCharacters) {
    EXPECT_TRUE(contains_char("user@host", U'@'));
    EXPECT_FALSE(contains_char("host", U'@'));
    EXPECT_TRUE(contains_char("\u65E5\u672C", U'\u672C'));
    // The lead byte of U+00E9 is not the character U+00C3.
    EXPECT_FALSE(contains_char("\u00E9", U'\u00C3'));
    EXPECT_FALSE(contains_char("", U'a'));
}

TEST(CrashTruncate, CutsAtCharactersAndEndsWithAnEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const std::string ellipsis = "\u2026";
    const std::string e_acute = "\xC3\xA9";
    // The ellipsis counts towards the limit: 1001 characters cut to 1000 keep 999 and gain one.
    // Text exactly at the limit stays whole, limit one leaves room for the ellipsis alone, and
    // limit zero not even for that.
    const std::vector<Case> cases = {
        {"1001 chars", std::string(1001, 'a'), 1000, std::string(999, 'a') + ellipsis},
        {"1000 chars", std::string(1000, 'a'), 1000, std::string(1000, 'a')},
        {"multi-byte over", repeat(e_acute, 65), 64, repeat(e_acute, 63) + ellipsis},
        {"multi-byte exactly", repeat(e_acute, 64), 64, repeat(e_acute, 64)},
        {"four-byte chars", repeat("\xF0\x9F\x98\x80", 70), 64,
         repeat("\xF0\x9F\x98\x80", 63) + ellipsis},
        {"ellipsis in text", repeat(ellipsis, 65), 64, repeat(ellipsis, 64)},
        {"limit one", "ab", 1, ellipsis},
        {"limit zero", "ab", 0, ""},
        {"empty", "", 64, ""},
    };
    for (const Case& c : cases) {
        const std::string cut = truncate_chars(c.text, c.limit);
        EXPECT_EQ(cut, c.expected) << c.name;
        EXPECT_LE(count_chars(cut), c.limit) << c.name;
    }
}

}  // namespace
}  // namespace tallowin::core
