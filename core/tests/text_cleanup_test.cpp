#include "tallowin/core/text_cleanup.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core_test_support.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::core {
namespace {

using namespace std::string_literals;
using testing::repeat;

constexpr const char kEllipsis[] = "\xE2\x80\xA6";

TEST(InvisibleChar, FollowsTheListedRanges) {
    struct Case {
        char32_t c;
        bool invisible;
    };
    const std::vector<Case> cases = {
        {U'\0', true},      {U'\x1B', true},   {U'\x1F', true},    {U'\x7F', true},
        {U'\u009F', true},  {U'\t', false},    {U'\n', false},     {U'\r', false},
        {U'\u0085', false}, {U' ', false},     {U'\u00A0', false}, {U'a', false},
        {U'\u200A', false}, {U'\u200B', true}, {U'\u200F', true},  {U'\u2010', false},
        {U'\u2029', false}, {U'\u202A', true}, {U'\u202E', true},  {U'\u202F', false},
        {U'\u205F', false}, {U'\u2060', true}, {U'\u2064', true},  {U'\u2065', false},
        {U'\u2066', true},  {U'\u2069', true}, {U'\u206A', false}, {U'\uFEFF', true},
        {U'\uFFFD', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_invisible_char(c.c), c.invisible) << std::hex << static_cast<unsigned>(c.c);
    }
}

TEST(SanitizeNotificationText, CleansToOneLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"collapsed and trimmed", "  a\t\u200B\nb   ", "a b"},
        {"invisible joins its neighbours", "a\u200Bb", "ab"},
        {"invisible inside a white space run", "a \u200B b", "a b"},
        {"invisible before leading white space", "\u200B \u2060a", "a"},
        {"unicode white space", "a\u00A0\u3000b\u2028c\u0085d", "a b c d"},
        {"direction overrides dropped", "\u202Egnp.exe\u202C", "gnp.exe"},
        {"controls dropped",
         "a\x1B[0m\x7F"
         "b",
         "a[0mb"},
        {"only white space and invisibles", " \t\u200B\n\uFEFF\u00A0\u2066\r", ""},
        {"empty", "", ""},
        {"U+2065 is kept", "a\u2065b", "a\u2065b"},
        {"ill-formed byte becomes U+FFFD",
         "a\xFF"
         "b",
         "a\uFFFD"
         "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitize_notification_text(c.text, 80), c.expected) << c.name;
    }
}

TEST(SanitizeNotificationText, CutsToTheLimitWithAnEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const std::string letters100 = repeat("x", 100);
    const std::string space79th = repeat("x", 78) + " " + repeat("y", 21);
    const std::vector<Case> cases = {
        {"79th char a space", space79th, 80, repeat("x", 78) + kEllipsis},
        {"79th char a letter", letters100, 80, repeat("x", 79) + kEllipsis},
        {"exactly the limit", repeat("x", 80), 80, repeat("x", 80)},
        {"one over the limit", repeat("x", 81), 80, repeat("x", 79) + kEllipsis},
        {"limit counted after clean-up", "   " + repeat("x", 80) + "\u200B  ", 80, repeat("x", 80)},
        {"multi-byte chars count once", repeat("\u00E9", 10), 10, repeat("\u00E9", 10)},
        {"multi-byte chars cut by chars", repeat("\U0001F600", 11), 10,
         repeat("\U0001F600", 9) + kEllipsis},
        {"limit one", "ab", 1, kEllipsis},
        {"limit one fits", "a", 1, "a"},
        {"limit zero", "a", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string out = sanitize_notification_text(c.text, c.limit);
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_LE(count_chars(out), c.limit) << c.name;
    }
}

TEST(PushWithoutControls, AppendsWithControlsRemoved) {
    struct Case {
        const char* name;
        std::string text;
        LineFeeds line_feeds;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"tab in a message", "a\tb", LineFeeds::Keep, "a b"},
        {"tab in a thread name", "a\tb", LineFeeds::ToSpace, "a b"},
        {"line feed kept", "a\nb", LineFeeds::Keep, "a\nb"},
        {"line feed made a space", "a\nb", LineFeeds::ToSpace, "a b"},
        {"carriage return dropped", "a\r\nb\r", LineFeeds::Keep, "a\nb"},
        {"other controls dropped", "\0\x1B[1m\x7F\u0085\u009Fz"s, LineFeeds::Keep, "[1mz"},
        {"non-controls unchanged", "\u00E9 \u200B\u3000", LineFeeds::ToSpace,
         "\u00E9 \u200B\u3000"},
        {"ill-formed byte becomes U+FFFD", "\xC3(", LineFeeds::Keep, "\uFFFD("},
    };
    for (const Case& c : cases) {
        std::string out = "kept:";
        push_without_controls(out, c.text, c.line_feeds);
        EXPECT_EQ(out, "kept:" + c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tallowin::core
