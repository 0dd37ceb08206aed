#include "tallowin/core/path_redaction.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core_test_support.hpp"

namespace tallowin::core {
namespace {

TEST(CrashRedact, HidesHomeAndUserNames) {
    struct Case {
        std::string text;
        std::optional<std::string> home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"panicked at /Users/u1/src/main.rs", "/Users/u1", "panicked at ~/src/main.rs"},
        {"/Users/u1x/a", "/Users/u1", "/Users/<user>/a"},
        {"C:\\Users\\User One\\app\\log.txt", std::nullopt, "C:\\Users\\<user>\\app\\log.txt"},
        {"/HOME/U2/x", std::nullopt, "/HOME/<user>/x"},
        {"(/home/u3)", std::nullopt, "(/home/<user>)"},
        {"x/home/u3", std::nullopt, "x/home/u3"},
        {"ends in /home/", std::nullopt, "ends in /home/"},
        // Home stage.
        {"at C:\\Users\\Jane Doe\\src\\lib.rs", "C:\\Users\\Jane Doe", "at ~\\src\\lib.rs"},
        {"C:\\Users\\Jane\\x", "C:\\Users\\Jane\\", "~\\x"},
        {"/srv/app/x", "/srv/app///", "~/x"},
        {"/srv/app2/x and /srv/app/y", "/srv/app", "/srv/app2/x and ~/y"},
        {"/srv/app.bak /srv/app-1 /srv/app_x", "/srv/app", "/srv/app.bak /srv/app-1 /srv/app_x"},
        {"/srv/app\xC3\xA9", "/srv/app", "/srv/app\xC3\xA9"},
        {"/srv/app:/srv/app", "/srv/app", "~:~"},
        {"cd /srv/app", "/srv/app", "cd ~"},
        {"/SRV/APP/x", "/srv/app", "/SRV/APP/x"},
        {"/home/me/x /home/other/y", "/home/me", "~/x /home/<user>/y"},
        // Homes without effect: the user-segment stage still runs.
        {"/a/b /home/u/x", "/", "/a/b /home/<user>/x"},
        {"C:\\tmp\\x", "C:\\", "C:\\tmp\\x"},
        {"ab/x", "ab", "ab/x"},
        {"abc/x", "abc", "abc/x"},
        // User-segment stage.
        {"/UsErS/bob/x", std::nullopt, "/UsErS/<user>/x"},
        {"\xC3\xA9/home/u", std::nullopt, "\xC3\xA9/home/u"},
        {"-/home/u", std::nullopt, "-/home/u"},
        {"/home/bob's file", std::nullopt, "/home/<user>'s file"},
        {"/home/bob smith", std::nullopt, "/home/<user> smith"},
        {"/home/bob\xE3\x80\x80x", std::nullopt, "/home/<user>\xE3\x80\x80x"},
        {"\"/home/bob\"", std::nullopt, "\"/home/<user>\""},
        {"C:\\Users\\bob\nnext", std::nullopt, "C:\\Users\\<user>\nnext"},
        {"C:\\Users\\bob:x", std::nullopt, "C:\\Users\\<user>"},
        {"/home//x", std::nullopt, "/home//x"},
        {"/users/a /home/b \\users\\c", std::nullopt, "/users/<user> /home/<user> \\users\\<user>"},
        {"/home/ab/home/cd", std::nullopt, "/home/<user>/home/cd"},
        {"no paths here", std::nullopt, "no paths here"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> home =
            c.home ? std::optional<std::string_view>(*c.home) : std::nullopt;
        EXPECT_EQ(redact_user_paths(c.text, home), c.expected)
            << c.text << " / home " << c.home.value_or("(none)");
    }
}

TEST(CrashRedact, PathCharactersFollowUnicodeProperties) {
    const std::vector<char32_t> path_chars = {
        U'a',      U'Z', U'0', U'9', U'-', U'.', U'_',
        U'\u00E9',  // e acute
        U'\uD55C',  // Hangul syllable
        U'\u2163',  // Roman numeral four (Nl)
        U'\u00B2',  // superscript two (No)
        U'\u0663',  // Arabic-Indic digit three
    };
    const std::vector<char32_t> other_chars = {
        U'/', U'\\', U' ', U':', U'~', U'<', U'\'', U'\u3000', U'\uFFFD', U'\u2026', 0,
    };
    for (char32_t c : path_chars) {
        EXPECT_TRUE(is_path_char(c)) << static_cast<std::uint32_t>(c);
    }
    for (char32_t c : other_chars) {
        EXPECT_FALSE(is_path_char(c)) << static_cast<std::uint32_t>(c);
    }
}

TEST(CrashRedact, TrimsEveryTrailingSeparator) {
    EXPECT_EQ(trim_trailing_separators("/Users/u1/\\/"), "/Users/u1");
    EXPECT_EQ(trim_trailing_separators("/"), "");
    EXPECT_EQ(trim_trailing_separators("C:\\"), "C:");
    EXPECT_EQ(trim_trailing_separators("/a/b"), "/a/b");
}

}  // namespace
}  // namespace tallowin::core
