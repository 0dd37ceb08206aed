#include "tallowin/core/text_split.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tallowin::core {
namespace {

std::vector<std::string_view> split_all(std::string_view text, std::u32string_view separators,
                                        bool from_back) {
    SplitCursor cursor{text};
    std::vector<std::string_view> pieces;
    while (auto piece = from_back ? rsplit_on_chars_next(cursor, separators)
                                  : split_on_chars_next(cursor, separators)) {
        pieces.push_back(*piece);
    }
    return pieces;
}

using Pieces = std::vector<std::string_view>;

TEST(SplitOnChars, GivesEveryPieceFromEitherEnd) {
    EXPECT_EQ(split_all("a/b?c#d", U"/?#", false), (Pieces{"a", "b", "c", "d"}));
    EXPECT_EQ(split_all("a//b/", U"/", false), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(split_all("", U"/", false), (Pieces{""}));
    EXPECT_EQ(split_all("a/b\\c", U"/\\", true), (Pieces{"c", "b", "a"}));
    EXPECT_EQ(split_all("/a/", U"/", true), (Pieces{"", "a", ""}));
    EXPECT_EQ(split_all("x\u2014y", U"\u2014", false), (Pieces{"x", "y"}));
}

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

}  // namespace
}  // namespace tallowin::core
