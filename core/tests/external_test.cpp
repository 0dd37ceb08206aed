#include "tallowin/core/external.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tallowin/core/utf8.hpp"

namespace tallowin::core {
namespace {

using namespace std::string_literals;

// Repeats the piece as a whole, so a multi-byte character stays intact. Zero times gives an empty
// string.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out.append(piece);
    }
    return out;
}

// U+2026 written as UTF-8: three bytes, but one character when a limit is counted.
const std::string kEllipsis = "\xE2\x80\xA6";

TEST(InvisibleChar, FollowsTheListedRanges) {
    struct Case {
        char32_t c;
        bool invisible;
    };
    // Rows sit on both sides of the range edges, such as U+200A and U+200B, or U+2064 and U+2065.
    // Tab, line feed, carriage return and U+0085 are controls but not invisible, because the
    // clean-up has to see them as white space.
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
        // char32_t cannot be written to a stream, so the code point is cast and shown in
        // hexadecimal.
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
        // The limit of 80 is longer than any row, so only the clean-up can change the text.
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
    const std::string letters100 = repeated("x", 100);
    // 100 characters with the space in 79th place. A limit of 80 leaves room for 79 and the
    // ellipsis, but the space at the end of the cut is dropped as well, so the result has only 79
    // characters.
    const std::string space79th = repeated("x", 78) + " " + repeated("y", 21);
    // The ellipsis counts towards the limit: 81 letters become 79 and an ellipsis, which makes 80,
    // while exactly 80 stay whole. Clean-up comes first, so padding does not use up the limit.
    // With limit 1 only the ellipsis is left of a longer text, and with limit 0 not even that
    // fits.
    const std::vector<Case> cases = {
        {"79th char a space", space79th, 80, repeated("x", 78) + kEllipsis},
        {"79th char a letter", letters100, 80, repeated("x", 79) + kEllipsis},
        {"exactly the limit", repeated("x", 80), 80, repeated("x", 80)},
        {"one over the limit", repeated("x", 81), 80, repeated("x", 79) + kEllipsis},
        {"limit counted after clean-up", "   " + repeated("x", 80) + "\u200B  ", 80,
         repeated("x", 80)},
        {"multi-byte chars count once", repeated("\u00E9", 10), 10, repeated("\u00E9", 10)},
        {"multi-byte chars cut by chars", repeated("\U0001F600", 11), 10,
         repeated("\U0001F600", 9) + kEllipsis},
        {"limit one", "ab", 1, kEllipsis},
        {"limit one fits", "a", 1, "a"},
        {"limit zero", "a", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string out = sanitize_notification_text(c.text, c.limit);
        EXPECT_EQ(out, c.expected) << c.name;
        // Counted in characters, since the size in bytes may well exceed the limit: the ellipsis
        // alone has three.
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
    // Only controls are touched, so U+200B and wide spaces stay, unlike in
    // sanitize_notification_text. A tab becomes a space in both modes, and dropping the carriage
    // return turns "\r\n" into a plain line feed. The s suffix keeps the leading zero byte, where
    // a plain literal would end at once. In the last row a lead byte without its continuation is
    // replaced, and the bracket after it survives.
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
        // Starts with some text to show that the function appends and leaves what is already there
        // alone.
        std::string out = "kept:";
        push_without_controls(out, c.text, c.line_feeds);
        EXPECT_EQ(out, "kept:" + c.expected) << c.name;
    }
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
        std::string out = ">";
        push_first_chars(out, c.text, c.n);
        EXPECT_EQ(out, ">" + c.expected) << c.text << " " << c.n;
    }
}

TEST(ContainsChar, ComparesWholeCharacters) {
    EXPECT_TRUE(contains_char("user@host", U'@'));
    EXPECT_FALSE(contains_char("host", U'@'));
    // The character sought takes three bytes in the text and is not the first one there.
    EXPECT_TRUE(contains_char("\u65E5\u672C", U'\u672C'));
    // The lead byte of U+00E9 is not the character U+00C3.
    EXPECT_FALSE(contains_char("\u00E9", U'\u00C3'));
    EXPECT_FALSE(contains_char("", U'a'));
}

// Empties a cursor from one end; from the back, the last piece comes first. The pieces are views
// into text, which must outlive them.
std::vector<std::string_view> split_all(std::string_view text, std::u32string_view separators,
                                        bool from_back) {
    SplitCursor cursor{text};
    std::vector<std::string_view> pieces;
    // An empty piece is still a value, so it does not end the loop; only the empty optional does.
    while (auto piece = from_back ? rsplit_on_chars_next(cursor, separators)
                                  : split_on_chars_next(cursor, separators)) {
        pieces.push_back(*piece);
    }
    return pieces;
}

using Pieces = std::vector<std::string_view>;

TEST(SplitOnChars, GivesEveryPieceFromEitherEnd) {
    // The number of pieces is one more than the number of separators: "a//b/" has three and gives
    // four pieces, two of them empty. For the same reason the empty text gives one empty piece,
    // not none. The last row removes a separator of three bytes as a whole.
    EXPECT_EQ(split_all("a/b?c#d", U"/?#", false), (Pieces{"a", "b", "c", "d"}));
    EXPECT_EQ(split_all("a//b/", U"/", false), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(split_all("", U"/", false), (Pieces{""}));
    EXPECT_EQ(split_all("a/b\\c", U"/\\", true), (Pieces{"c", "b", "a"}));
    EXPECT_EQ(split_all("/a/", U"/", true), (Pieces{"", "a", ""}));
    EXPECT_EQ(split_all("x\u2014y", U"\u2014", false), (Pieces{"x", "y"}));
}

// With "a" and "c" taken from the two ends, "b" is left without a separator and is the last piece.
// After that the cursor is spent for both directions.
TEST(SplitOnChars, FrontAndBackShareOneCursor) {
    SplitCursor cursor{"a/b/c"};
    EXPECT_EQ(split_on_chars_next(cursor, U"/"), "a");
    EXPECT_EQ(rsplit_on_chars_next(cursor, U"/"), "c");
    EXPECT_EQ(split_on_chars_next(cursor, U"/"), "b");
    EXPECT_EQ(rsplit_on_chars_next(cursor, U"/"), std::nullopt);
    EXPECT_EQ(split_on_chars_next(cursor, U"/"), std::nullopt);
}

// The authority of a URL: what follows "//" up to the first '/', '?' or '#'.
TEST(SplitOnChars, FindsWhereAUrlAuthorityEnds) {
    struct Case {
        std::string_view after_slashes;
        std::string_view authority;
        std::string_view rest;
    };
    // The first separator of any kind ends the piece, so in "example.com?q=/x" the later slash
    // does not matter. The separator itself is dropped, and rest begins after it. Without a
    // separator the whole text is the piece and rest is empty.
    const std::vector<Case> cases = {
        {"example.com/path?q#f", "example.com", "path?q#f"},
        {"example.com?q=/x", "example.com", "q=/x"},
        {"example.com#/x", "example.com", "/x"},
        {"user@example.com:8443", "user@example.com:8443", ""},
        {"/path", "", "path"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SplitCursor cursor{c.after_slashes};
        EXPECT_EQ(split_on_chars_next(cursor, U"/?#"), c.authority) << c.after_slashes;
        EXPECT_EQ(cursor.rest, c.rest) << c.after_slashes;
    }
}

// The last component of a suggested download path, at '/' or '\'.
TEST(SplitOnChars, TakesTheLastComponentOfAFileName) {
    struct Case {
        std::string_view path;
        std::string_view last;
    };
    // Both separators count, even mixed in one path. A path that ends in a separator gives an
    // empty name, not the name of the folder, so a caller has to expect that.
    const std::vector<Case> cases = {
        {"report.pdf", "report.pdf"},
        {"dir/sub/report.pdf", "report.pdf"},
        {"C:\\Users\\me\\report.pdf", "report.pdf"},
        {"a\\b/c\\report.pdf", "report.pdf"},
        {"dir/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SplitCursor cursor{c.path};
        EXPECT_EQ(rsplit_on_chars_next(cursor, U"/\\"), c.last) << c.path;
    }
}

TEST(BadgeLabel, CapsAtNinetyNine) {
    struct Case {
        std::uint32_t count;
        std::string label;
    };
    // Zero gives an empty label, 99 is the last count shown exactly, and the largest 32-bit value
    // is capped like 100.
    const std::vector<Case> cases = {
        {0, ""}, {1, "1"}, {7, "7"}, {99, "99"}, {100, "99+"}, {4294967295U, "99+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(badge_label(c.count), c.label) << c.count;
    }
}

TEST(TrayTooltip, ShowsTheCountInEitherLanguage) {
    struct Case {
        bool english;
        std::uint32_t count;
        std::string text;
    };
    // An em dash in UTF-8 with a space on each side. As a std::string it can be joined to the
    // literals with +.
    const std::string dash = " \xE2\x80\x94 ";
    const std::string korean_unread = "\uC548 \uC77D\uC74C ";
    // With nothing unread the name stands alone in both languages. Otherwise the count follows the
    // same cap as badge_label, before the word in English and after it in Korean.
    const std::vector<Case> cases = {
        {true, 0, "Tallowin"},
        {false, 0, "Tallowin"},
        {true, 1, "Tallowin" + dash + "1 unread"},
        {true, 150, "Tallowin" + dash + "99+ unread"},
        {false, 7, "Tallowin" + dash + korean_unread + "7"},
        {false, 100, "Tallowin" + dash + korean_unread + "99+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tray_tooltip(c.english, c.count), c.text) << c.english << " " << c.count;
    }
}

TEST(IsAppOrigin, AcceptsOnlyTheApplicationsOwnOrigins) {
    struct Case {
        std::string url;
        bool expected;
    };
    // Scheme and host match in any case, but "about:blank" must match exactly. The host has to be
    // the whole authority: a port, a user name or a longer host name is refused, while an '@'
    // after the slash is only part of the path. White space or a control character refuses the URL
    // wherever it stands, even at the very end. The s suffix on one row keeps its final zero byte
    // in the string.
    const std::vector<Case> cases = {
        {"", false},
        {"about:blank", true},
        {"about:blank#x", false},
        {"ABOUT:BLANK", false},
        {"tallowin-app://localhost/", true},
        {"tallowin-app://localhost", true},
        {"TALLOWIN-APP://LOCALHOST/x", true},
        {"tallowin-app://localhost?q", true},
        {"tallowin-app://localhost#f", true},
        {"tallowin-app://localhost/@x", true},
        {"tallowin-app://localhost:1/", false},
        {"tallowin-app://localhost.evil.example/", false},
        {"tallowin-app://tallowin-app.localhost/", false},
        {"tallowin-app:localhost", false},
        {"http://tallowin-app.localhost/", true},
        {"HTTPS://Tallowin-App.LocalHost/x", true},
        {"http://tallowin-app.localhost:80/", false},
        {"ftp://tallowin-app.localhost/", false},
        {"http://localhost/", false},
        {"tallowin-app://user@localhost/", false},
        {"http://u:p@tallowin-app.localhost/", false},
        {"tallowin-app://localhost/a b", false},
        {" tallowin-app://localhost/", false},
        {"tallowin-app://localhost/\t", false},
        {"tallowin-app://localhost/\n", false},
        {"tallowin-app://localhost/\0"s, false},
        {"tallowin-app://localhost/\x7F", false},
        {"tallowin-app://localhost/\u0085", false},
        {"tallowin-app://localhost/\u00A0", false},
        {"tallowin-app://local\u3000host/", false},
    };
    for (const Case& c : cases) {
        // No server origin is given, so only the built-in origins can match.
        EXPECT_EQ(is_app_origin(c.url, std::nullopt), c.expected) << c.url;
    }
}

TEST(IsAppOrigin, MatchesAPlainHttpServerOrigin) {
    struct Case {
        std::string_view server_origin;
        std::string_view url;
        bool expected;
    };
    // The server origin must be plain http with nothing after host and port: a trailing slash, a
    // path or a user name makes it match nothing. Its host is compared in any case, but its scheme
    // must be in lower case, although the URL's scheme need not be. Ports must agree, so 8081 or a
    // missing port is refused for 8080. The built-in origins stay valid beside it, and an empty
    // host does not match another empty host.
    const std::vector<Case> cases = {
        {"http://localhost:8080", "HTTP://LOCALHOST:8080/path?q", true},
        {"http://localhost:8080", "http://localhost:8080", true},
        {"http://localhost:8080", "http://localhost:8080#top", true},
        {"http://LOCALHOST:8080", "http://localhost:8080/", true},
        {"http://localhost:8080", "http://localhost:8081/", false},
        {"http://localhost:8080", "https://localhost:8080/", false},
        {"http://localhost:8080", "http://localhost/", false},
        {"http://localhost:8080", "http://user@localhost:8080/", false},
        {"http://localhost:8080", "http://localhost:8080/a b", false},
        {"http://localhost:8080", "tallowin-app://localhost/", true},
        {"HTTP://localhost:8080", "http://localhost:8080/", false},
        {"https://chat.example.com", "https://chat.example.com/", false},
        {"https://chat.example.com", "http://chat.example.com/", false},
        {"http://localhost:8080/", "http://localhost:8080/", false},
        {"http://localhost:8080/app", "http://localhost:8080/app", false},
        {"http://u@localhost:8080", "http://u@localhost:8080/", false},
        {"http://", "http:///x", false},
        {"", "http:///", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_app_origin(c.url, c.server_origin), c.expected)
            << c.server_origin << " " << c.url;
    }
}

TEST(SplitFileExtension, SplitsAtTheLastDot) {
    struct Case {
        std::string_view name;
        std::string_view stem;
        std::string_view extension;
    };
    // The dot goes with the extension, so in each row stem and extension join up to the full name
    // again. A dot at the very start does not split: ".bashrc" is all stem. In "..cfg" the last
    // dot is the second character, which leaves "." as the stem. A dot at the end is an extension
    // by itself.
    const std::vector<Case> cases = {
        {".bashrc", ".bashrc", ""},
        {"a.tar.gz", "a.tar", ".gz"},
        {"noext", "noext", ""},
        {"a.", "a", "."},
        {"a", "a", ""},
        {"", "", ""},
        {"..cfg", ".", ".cfg"},
        {"r\u00E9sum\u00E9.pdf", "r\u00E9sum\u00E9", ".pdf"},
    };
    for (const Case& c : cases) {
        const FileNameParts parts = split_file_extension(c.name);
        EXPECT_EQ(parts.stem, c.stem) << c.name;
        EXPECT_EQ(parts.extension, c.extension) << c.name;
    }
}

}  // namespace
}  // namespace tallowin::core
