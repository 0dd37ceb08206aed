/*
 * Runs make_panic_record and panic_thread_name on chosen inputs and compares the resulting
 * record's fields with literal expectations. record_of feeds the make_panic_record checks: its
 * defaults stand in for whatever a test doesn't vary. Path hiding, character cleaning and length
 * limits are all checked on the finished record, so a test sees their combined effect and not one
 * step alone. Thread names take two steps, first panic_thread_name and then the record.
 */
#include "panic_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowin::desktop {
namespace {

// The home directory here is what the expectations below show as "~".
const PanicHookData kData{"/tmp/crash", "0.1.7", "linux", "/home/ann"};

std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The 42 is fixed, so only the test that compares whole records has to expect it.
core::PanicRecord record_of(std::optional<std::string_view> message,
                            PanicLocation location = {"src/a.cpp", 1, 2},
                            std::string_view backtrace = "frame",
                            std::optional<std::string_view> thread = "main",
                            const PanicHookData& data = kData) {
    return make_panic_record(data, PanicInfo{message, location}, thread, backtrace, 42);
}

// "/work/src/setup.cpp" has just three pieces, so all are kept, but the leading slash is dropped.
TEST(PanicRecord, FillsEveryFieldOfTheSpoolRecord) {
    EXPECT_EQ(record_of("boom", {"/work/src/setup.cpp", 12, 5}, "f0\nf1", "run-marker"),
              (core::PanicRecord{"0.1.7", "linux", "run-marker", "work/src/setup.cpp:12:5", "boom",
                                 "f0\nf1", 42}));
}

TEST(PanicRecord, LocationIsTheRedactedPathsLastThreePieces) {
    struct Case {
        PanicLocation location;
        std::optional<std::string> home;
        std::string expected;
    };
    // Empty pieces don't count: "//a//b/" gives "a/b". Backslashes separate pieces too, so the
    // Windows path has five, and the last three come out joined with "/". Without a home
    // directory, the piece after "Users" still becomes "<user>". An empty path leaves just ":5:6".
    const std::vector<Case> cases = {
        // The home directory is hidden first, so "~" counts as one of the three pieces.
        {{"/home/ann/main.cpp", 3, 1}, "/home/ann", "~/main.cpp:3:1"},
        {{"/home/ann/src/tallowin/desktop/setup.cpp", 7, 9},
         "/home/ann",
         "tallowin/desktop/setup.cpp:7:9"},
        {{"/Users/bob/x.cpp", 1, 1}, std::nullopt, "Users/<user>/x.cpp:1:1"},
        {{"C:\\Users\\bob\\src\\a.cpp", 4, 2}, std::nullopt, "<user>/src/a.cpp:4:2"},
        {{"//a//b/", 1, 0}, std::nullopt, "a/b:1:0"},
        {{"main.cpp", 0, 0}, std::nullopt, "main.cpp:0:0"},
        {{"", 5, 6}, std::nullopt, ":5:6"},
        {kUnknownPanicLocation, std::nullopt, "unknown:0:0"},
    };
    for (const Case& c : cases) {
        PanicHookData data = kData;
        data.home = c.home;
        EXPECT_EQ(record_of("m", c.location, "", "main", data).location, c.expected)
            << c.location.file;
    }
}

TEST(PanicRecord, TextsAreCleanedAndCutToTheirLimits) {
    // The ellipsis counts as one character towards the limit: 1200 characters become 999 plus the
    // ellipsis, 1000 in all, though 1002 bytes in UTF-8.
    const std::string message(1200, 'm');
    const core::PanicRecord cut = record_of(message, {"a.cpp", 1, 1}, repeat("b", 7000));
    EXPECT_EQ(cut.message, std::string(999, 'm') + "\u2026");
    EXPECT_EQ(cut.backtrace, std::string(5999, 'b') + "\u2026");

    // Message and backtrace keep their newlines; thread and location are single-line, so a newline
    // there becomes a space. Tabs become spaces, while "\r" and "\x01" vanish.
    const core::PanicRecord cleaned =
        record_of("a\tb\nc\rd\x01", {"dir\n/x\t.cpp", 1, 1}, "f0\r\nf1", "wor\nker");
    EXPECT_EQ(cleaned.message, "a b\ncd");
    EXPECT_EQ(cleaned.backtrace, "f0\nf1");
    EXPECT_EQ(cleaned.thread, "wor ker");
    EXPECT_EQ(cleaned.location, "dir /x .cpp:1:1");

    PanicHookData long_texts = kData;
    long_texts.version = repeat("v", 70) + "\n";
    long_texts.platform = "lin\nux";
    const core::PanicRecord meta = record_of("m", {"a.cpp", 1, 1}, "", repeat("t", 70), long_texts);
    EXPECT_EQ(meta.version, repeat("v", 63) + "\u2026");
    EXPECT_EQ(meta.platform, "lin ux");
    EXPECT_EQ(meta.thread, repeat("t", 63) + "\u2026");
}

// The known home becomes "~", while another user's directory keeps its "/home" and loses only the
// name.
TEST(PanicRecord, MessageAndBacktraceHideUserPaths) {
    const core::PanicRecord record = record_of("cannot open /home/ann/.config/x", {"a.cpp", 1, 1},
                                               "/home/ann/bin/tallowin(main+0x1) [0x1]\n"
                                               "/home/bob/lib.so [0x2]");
    EXPECT_EQ(record.message, "cannot open ~/.config/x");
    EXPECT_EQ(record.backtrace, "~/bin/tallowin(main+0x1) [0x1]\n/home/<user>/lib.so [0x2]");
}

// A missing message and an empty one differ: only the missing one gets the fixed text.
TEST(PanicRecord, APayloadThatIsNoTextHasTheFixedMessage) {
    EXPECT_EQ(record_of(std::nullopt).message, "<non-string panic payload>");
    EXPECT_EQ(record_of("").message, "");
}

// An empty name, or one equal to the third argument, counts as no name, since on Linux a thread
// that was never named carries an inherited one. The main flag matters only then: "gmain" stays
// even on the main thread.
TEST(PanicRecord, ThreadsWithoutANameAreUnnamedExceptMain) {
    struct Case {
        std::string_view name;
        bool main;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"run-marker", false, "run-marker"}, {"gmain", true, "gmain"},
        {"tallowin", false, "<unnamed>"},    {"", false, "<unnamed>"},
        {"tallowin", true, "main"},          {"", true, "main"},
    };
    for (const Case& c : cases) {
        const auto name = panic_thread_name(c.name, c.main, "tallowin");
        EXPECT_EQ(record_of("m", {"a.cpp", 1, 1}, "", name).thread, c.expected) << c.name;
    }
    // Skips panic_thread_name: the record itself must also turn an empty name into "<unnamed>".
    EXPECT_EQ(record_of("m", {"a.cpp", 1, 1}, "", "").thread, "<unnamed>");
}

}  // namespace
}  // namespace tallowin::desktop
