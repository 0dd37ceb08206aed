/*
 * Covers crash records from text to disk: escaping of fields, shortening by characters, hiding of
 * home and user names, the tab-separated line forms, and the spool and marker files that hold
 * those lines. The text rules are checked with tables of input and expected output. The file tests
 * build on them: they call the functions that append, replace or remove, then compare the bytes on
 * disk using the same line writers and parsers. Each CrashFiles test has its own temporary
 * directory, and process-wide limits change only in a forked child.
 */
#include "tallowin/core/crash.hpp"

#include "tallowin/core/utf8.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace tallowin::core {
namespace {

namespace fs = std::filesystem;

// Repeats whole byte sequences, so a multi-byte character can be multiplied without being split;
// zero times gives an empty string.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Everything but the message is fixed, so tests can tell records apart by message alone. The
// newline in the backtrace makes each written sample depend on escaping, since a raw one would
// split the line.
PanicRecord sample_record(std::string message = "boom") {
    return PanicRecord{
        "0.1.7",      "linux", "main", "src/main.rs:10:5", std::move(message), "frame 0\nframe 1",
        1700000000123};
}

// ---- Escaping ---------------------------------------------------------------------------------

TEST(CrashEscape, EscapesTheFourSpecialBytesAndRoundTrips) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // Tab, carriage return and line feed would break the line form, and the percent sign must be
    // escaped because it starts an escape: the text %25 becomes %2525, which decodes back to %25
    // and not to a bare percent sign. Other bytes, UTF-8 sequences included, pass through
    // unchanged.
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
    // The decoder accepts escapes the writer has no need for, such as %41 for A. The expected
    // literal is split before the A because a hex escape takes every hex digit that follows, so
    // \xA9A would be read as one value.
    EXPECT_EQ(percent_decode_field("%0a%0A%c3%A9%41"),
              "\n\n\xC3\xA9"
              "A");
}

TEST(CrashEscape, UndecodableFields) {
    // Two kinds of fault are mixed here. An escape may be incomplete or hold a character that is
    // not a hex digit, as in %4g. Or the decoded bytes may not be valid UTF-8: %C3 lacks its
    // second byte, %41 cannot continue it, and %ED%A0%80 encodes a surrogate. One bad spot makes
    // the whole field undecodable.
    const std::vector<std::string> fields = {
        "ends in %", "%",      "%4",  "%4g",       "x%4%41",        "%C3",
        "%C3x",      "%C3%41", "%FF", "%ED%A0%80", "raw \xC3 byte", "%G0",
    };
    for (const std::string& field : fields) {
        EXPECT_EQ(percent_decode_field(field), std::nullopt) << field;
    }
}

// ---- Truncation -------------------------------------------------------------------------------

TEST(CrashTruncate, CutsAtCharactersAndEndsWithAnEllipsis) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const std::string ellipsis = "\u2026";
    const std::string e_acute = "\xC3\xA9";
    // The limit counts characters, not bytes, and the ellipsis takes one of them: 1001 letters at
    // limit 1000 become 999 letters plus the ellipsis. Text exactly at the limit stays as it is.
    // At limit 1 only the ellipsis is left, and at 0 there is no room even for that.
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
        // Checked apart from the expected text, so that a wrong row in the table cannot hide a
        // result longer than its limit.
        EXPECT_LE(count_chars(cut), c.limit) << c.name;
    }
}

// ---- Redaction --------------------------------------------------------------------------------

TEST(CrashRedact, HidesHomeAndUserNames) {
    struct Case {
        std::string text;
        std::optional<std::string> home;
        std::string expected;
    };
    // Two stages run in order. The home directory becomes ~ first, but only where no path
    // character follows it: with home /Users/u1 the text /Users/u1x/a is left for the second
    // stage, which hides the name after a users or home folder. So /home/me/x /home/other/y with
    // home /home/me turns into ~/x /home/other/y and then ~/x /home/<user>/y.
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
        // The conversion is spelled out because both arms of the conditional need one type. The
        // view points into the row, which outlives the call.
        const std::optional<std::string_view> home =
            c.home ? std::optional<std::string_view>(*c.home) : std::nullopt;
        EXPECT_EQ(redact_user_paths(c.text, home), c.expected)
            << c.text << " / home " << c.home.value_or("(none)");
    }
}

TEST(CrashRedact, PathCharactersFollowUnicodeProperties) {
    // Path characters decide where a name ends and whether a folder such as /home may start at a
    // given place. Numbers of each Unicode kind count, not just decimal digits, so a name
    // containing them is not cut short.
    const std::vector<char32_t> path_chars = {
        U'a',      U'Z', U'0', U'9', U'-', U'.', U'_',
        U'\u00E9',  // e acute
        U'\uD55C',  // Hangul syllable
        U'\u2163',  // Roman numeral four (Nl)
        U'\u00B2',  // superscript two (No)
        U'\u0663',  // Arabic-Indic digit three
    };
    // Separators, blanks, quotes and the ~ and < that redaction itself inserts all end a name, as
    // does the zero character.
    const std::vector<char32_t> other_chars = {
        U'/', U'\\', U' ', U':', U'~', U'<', U'\'', U'\u3000', U'\uFFFD', U'\u2026', 0,
    };
    for (char32_t c : path_chars) {
        // The cast prints the code point as a number, because C++20 streams have no output for
        // char32_t.
        EXPECT_TRUE(is_path_char(c)) << static_cast<std::uint32_t>(c);
    }
    for (char32_t c : other_chars) {
        EXPECT_FALSE(is_path_char(c)) << static_cast<std::uint32_t>(c);
    }
}

TEST(CrashRedact, TrimsEveryTrailingSeparator) {
    // Slashes and backslashes are removed in any mixture. A root shrinks to nothing or to a bare
    // drive such as C:, and the redaction table shows that homes this short change nothing.
    EXPECT_EQ(trim_trailing_separators("/Users/u1/\\/"), "/Users/u1");
    EXPECT_EQ(trim_trailing_separators("/"), "");
    EXPECT_EQ(trim_trailing_separators("C:\\"), "C:");
    EXPECT_EQ(trim_trailing_separators("/a/b"), "/a/b");
}

// ---- Line forms -------------------------------------------------------------------------------

TEST(CrashSpoolLine, WritesTheNineFields) {
    PanicRecord record = sample_record("a\tb%");
    // The line is the tag v1, the time, six escaped fields and a lone dot. The dot stands last so
    // that a line cut off earlier can be recognised. In the message a tab becomes %09 and the
    // percent sign %25.
    EXPECT_EQ(write_panic_record_line(record),
              "v1\t1700000000123\t0.1.7\tlinux\tmain\tsrc/main.rs:10:5\ta%09b%25\t"
              "frame 0%0Aframe 1\t.");
    // A time of zero is still written as a digit, since the parser refuses an empty time field.
    record.time_ms = 0;
    EXPECT_TRUE(write_panic_record_line(record).starts_with("v1\t0\t"));
}

TEST(CrashSpoolLine, RoundTrips) {
    // The rows cover plain text, text that already looks like an escape (%41 must not come back as
    // A), and the extremes of empty fields and the largest 64-bit time.
    const std::vector<PanicRecord> records = {
        sample_record(),
        sample_record("tab\there\r\nline %41 \xED\x95\x9C"),
        PanicRecord{"", "", "", "unclean-exit", "", "", UINT64_MAX},
    };
    for (const PanicRecord& record : records) {
        EXPECT_EQ(parse_panic_record_line(write_panic_record_line(record)), record);
    }
}

TEST(CrashSpoolLine, AcceptsLeadingZerosInTheTime) {
    // Only the value counts: 007 reads as 7. The single letters also show that no field is
    // shifted, with f ending up in the backtrace.
    const auto record = parse_panic_record_line("v1\t007\ta\tb\tc\td\te\tf\t.");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->time_ms, 7U);
    EXPECT_EQ(record->backtrace, "f");
}

TEST(CrashSpoolLine, RejectsMalformedLines) {
    // The parser is strict about the number of fields, the tag with its case, a time made of
    // digits only, and a last field that is exactly one dot. 18446744073709551616 is one more than
    // a 64-bit value can hold and must be refused, not wrapped to 0. A single undecodable field
    // rejects the line, and so does a carriage return after the dot.
    const std::vector<std::string> lines = {
        "",
        "v1\t1\ta\tb\tc\td\te\t.",        // eight fields
        "v1\t1\ta\tb\tc\td\te\tf\tg\t.",  // ten fields
        "v2\t1\ta\tb\tc\td\te\tf\t.",
        "V1\t1\ta\tb\tc\td\te\tf\t.",
        "v1\t+1\ta\tb\tc\td\te\tf\t.",
        "v1\t-1\ta\tb\tc\td\te\tf\t.",
        "v1\t\ta\tb\tc\td\te\tf\t.",
        "v1\t1x\ta\tb\tc\td\te\tf\t.",
        "v1\t 1\ta\tb\tc\td\te\tf\t.",
        "v1\t18446744073709551616\ta\tb\tc\td\te\tf\t.",
        "v1\t1\ta\tb\tc\td\te\tf\t",
        "v1\t1\ta\tb\tc\td\te\tf\t..",
        "v1\t1\ta\tb\tc\td\te\tf\t.\r",
        "v1\t1\ta\tb\tc\td%\te\tf\t.",
        "v1\t1\ta\tb\tc\td\te\t%C3\t.",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(parse_panic_record_line(line), std::nullopt) << line;
    }
    // One less is the largest 64-bit value and has to be accepted.
    EXPECT_TRUE(parse_panic_record_line("v1\t18446744073709551615\ta\tb\tc\td\te\tf\t."));
}

TEST(CrashSpoolLine, ReaderKeepsOnlyTheLinesThatParse) {
    const PanicRecord first = sample_record("first");
    const PanicRecord second = sample_record("second");
    const PanicRecord third = sample_record("third");
    // Three good lines stand among one that is garbage, one that is empty and one cut after 20
    // bytes. The second good line ends in a carriage return and line feed, which the reader
    // removes before parsing, and the third has no line end at all.
    const std::string text = write_panic_record_line(first) + "\n" + "garbage\n\n" +
                             write_panic_record_line(first).substr(0, 20) + "\n" +
                             write_panic_record_line(second) + "\r\n" +
                             write_panic_record_line(third);
    EXPECT_EQ(read_panic_records(text), (std::vector<PanicRecord>{first, second, third}));
    EXPECT_TRUE(read_panic_records("").empty());
}

TEST(CrashSpoolLine, ReaderTurnsInvalidUtf8IntoReplacementCharacters) {
    // A raw invalid byte would make the field undecodable, so it has to be replaced by U+FFFD
    // before the line is parsed. That keeps the rest of a damaged record readable.
    const auto records = read_panic_records("v1\t1\ta\tb\tc\td\tbad \xFF byte\tf\t.\n");
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].message, "bad \xEF\xBF\xBD byte");
}

TEST(CrashMarkerLine, WritesRoundTripsAndAcceptsTheFileText) {
    const RunMarker marker{"0.1.7 beta\t2", "linux", 1700000000000, 1700000060000};
    // Six fields: the tag m1, two times, two escaped texts and the closing dot. The tab before the
    // 2 is written as %09, which gives beta%092; a decoder takes just two digits after the percent
    // sign, so the 2 survives.
    const std::string line = write_run_marker_line(marker);
    EXPECT_EQ(line, "m1\t1700000000000\t1700000060000\t0.1.7 beta%092\tlinux\t.");
    EXPECT_EQ(parse_run_marker_line(line), marker);
    EXPECT_EQ(parse_run_marker_line(line + "\n"), marker);
    // Unlike the parser for spool lines, this one strips line ends itself, even several in a row,
    // so the text of the whole file can be passed in.
    EXPECT_EQ(parse_run_marker_line(line + "\r\n\n"), marker);
}

TEST(CrashMarkerLine, RejectsMalformedLines) {
    // The same strictness as for spool lines applies to both times and both text fields. The tag
    // keeps the two forms apart: a line of the right shape that starts with v1 is not a marker.
    const std::vector<std::string> lines = {
        "",
        "m1\t1\t2\tv\t.",
        "m1\t1\t2\tv\tp\tx\t.",
        "v1\t1\t2\tv\tp\t.",
        "m1\t+1\t2\tv\tp\t.",
        "m1\t1\t-2\tv\tp\t.",
        "m1\t1\t\tv\tp\t.",
        "m1\t1\t18446744073709551616\tv\tp\t.",
        "m1\t1\t2\tv\tp\t",
        "m1\t1\t2\tv%\tp\t.",
        "m1\t1\t2\tv\t%FF\t.",
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(parse_run_marker_line(line), std::nullopt) << line;
    }
}

// ---- Files ------------------------------------------------------------------------------------

// Runs `body` in a forked child and returns its exit code (-1 when it did not exit normally),
// so process-wide limits set by the body stay out of the test process.
int run_in_child(const std::function<int()>& body) {
    // fork copies the whole process, so the body can read the test's variables, but what it
    // changes in memory stays in the child. Only the files it writes and its exit code come back.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void set_file_size_limit(rlim_t limit) {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    current.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &current);
}

// Lifts the file-size limit when a write first runs into it, so the writes after the failing
// one succeed again.
void lift_file_size_limit(int /*signal*/) {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    // The hard limit was left alone when the soft one was lowered, so even a process without
    // privileges may raise the soft limit to it again.
    current.rlim_cur = current.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &current);
}

// Gives each test an empty directory of its own, so spools and markers of other tests, or of
// another run at the same time, cannot interfere.
class CrashFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "tallowin-crash-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        // Set only once the directory exists, because the clean-up deletes whatever root_ names.
        root_ = templ;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static std::string read_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write_file(const fs::path& path, std::string_view bytes) {
        // Truncating matters in the loops below, which reuse one spool path and need it to hold
        // just the new bytes each time.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    fs::path spool() const { return root_ / "panic.spool"; }
    fs::path marker() const { return root_ / "running.marker"; }
    fs::path temp_marker() const { return root_ / "running.marker.tmp"; }

    fs::path root_;
};

TEST_F(CrashFiles, AppendCreatesMissingParentsAndAddsOneLinePerRecord) {
    const fs::path dir = root_ / "a" / "b" / "c";
    const PanicRecord first = sample_record("first");
    const PanicRecord second = sample_record("second");
    // The very first append has to create three missing directories as well as the file; the
    // second finds them in place and must add to the file, not replace it.
    ASSERT_TRUE(append_panic_record(dir, first).has_value());
    ASSERT_TRUE(append_panic_record(dir, second).has_value());
    EXPECT_EQ(read_file(dir / "panic.spool"),
              write_panic_record_line(first) + "\n" + write_panic_record_line(second) + "\n");
}

TEST_F(CrashFiles, AppendReportsTheOperatingSystemError) {
    write_file(root_ / "file", "x");
    const auto under_file = append_panic_record(root_ / "file" / "dir", sample_record());
    ASSERT_FALSE(under_file.has_value());
    EXPECT_EQ(under_file.error(), std::errc::not_a_directory);

    // Opening an existing directory for writing fails, and the caller gets the system's own error
    // code and not a general one.
    fs::create_directory(spool());
    const auto spool_is_dir = append_panic_record(root_, sample_record());
    ASSERT_FALSE(spool_is_dir.has_value());
    EXPECT_EQ(spool_is_dir.error(), std::errc::is_a_directory);
}

TEST_F(CrashFiles, SpoolCapIsCheckedBeforeWriting) {
    const std::string line = write_panic_record_line(sample_record()) + "\n";
    struct Case {
        std::uintmax_t size;
        bool grows;
    };
    // The sizes lie just below, at and above 65536. The check looks at the size before the write,
    // so the file may end up longer than the cap by up to one record.
    for (const Case c : {Case{65535, true}, Case{65536, false}, Case{70000, false}}) {
        write_file(spool(), std::string(c.size - 1, 'x') + "\n");
        ASSERT_TRUE(append_panic_record(root_, sample_record()).has_value()) << c.size;
        EXPECT_EQ(fs::file_size(spool()), c.grows ? c.size + line.size() : c.size) << c.size;
        // The filler is one long line that does not parse, so the count shows just whether the new
        // record was added.
        EXPECT_EQ(read_panic_records(read_file(spool())).size(), c.grows ? 1U : 0U) << c.size;
    }
}

TEST_F(CrashFiles, ARecordAfterACutLineStaysReadable) {
    const PanicRecord good = sample_record("good");
    const PanicRecord next = sample_record("next");
    const std::string cut = write_panic_record_line(sample_record("cut")).substr(0, 30);
    // Covers a fragment left open and one already ended by a newline. Both must end in the same
    // records, whether or not the append has to close the line first.
    for (const std::string& damaged : {cut, cut + "\n"}) {
        write_file(spool(), write_panic_record_line(good) + "\n" + damaged);
        ASSERT_TRUE(append_panic_record(root_, next).has_value());
        EXPECT_EQ(read_panic_records(read_file(spool())), (std::vector<PanicRecord>{good, next}))
            << damaged;
        EXPECT_TRUE(read_file(spool()).ends_with(write_panic_record_line(next) + "\n"));
    }
}

TEST_F(CrashFiles, AWriteFailingPartWayEndsItsLine) {
    const PanicRecord good = sample_record("good");
    const PanicRecord next = sample_record("next");
    ASSERT_TRUE(append_panic_record(root_, good).has_value());
    const std::uintmax_t before = fs::file_size(spool());

    constexpr int kFailedWithFileTooLarge = 0;
    const int outcome = run_in_child([&] {
        struct sigaction action {};
        // Without a handler SIGXFSZ would end the child before append_panic_record could report
        // anything.
        action.sa_handler = lift_file_size_limit;
        ::sigaction(SIGXFSZ, &action, nullptr);
        // Measured from the current end of the file, because the limit applies to the file's total
        // size and not to the bytes of one write.
        set_file_size_limit(before + 10);
        const auto result = append_panic_record(root_, sample_record("cut"));
        // The child reports by exit code, as its own test assertions would not reach the parent: 0
        // stands for the expected error, 1 for success or a different error.
        return !result && result.error() == std::errc::file_too_large ? kFailedWithFileTooLarge : 1;
    });
    ASSERT_EQ(outcome, kFailedWithFileTooLarge);
    const std::string text = read_file(spool());
    EXPECT_EQ(text.size(), before + 11);
    EXPECT_TRUE(text.ends_with("\n"));

    // A fresh append shows that the closed fragment costs only its own record: the one before it
    // and the one after it both come back.
    ASSERT_TRUE(append_panic_record(root_, next).has_value());
    EXPECT_EQ(read_panic_records(read_file(spool())), (std::vector<PanicRecord>{good, next}));
}

TEST_F(CrashFiles, ConcurrentAppendsKeepEveryLineWhole) {
    constexpr int kThreads = 8;
    constexpr int kRecordsEach = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRecordsEach; ++i) {
                const std::string message = std::to_string(t) + "/" + std::to_string(i);
                // Results are dropped on purpose, since a failed append shows up as a missing
                // record in the count at the end.
                static_cast<void>(append_panic_record(root_, sample_record(message)));
            }
        });
    }
    for (std::thread& thread : threads) {
        // Joining comes before the read so that each append has finished, and because destroying a
        // thread that is still joinable ends the program.
        thread.join();
    }
    EXPECT_EQ(read_panic_records(read_file(spool())).size(),
              static_cast<std::size_t>(kThreads * kRecordsEach));
}

TEST_F(CrashFiles, MarkerIsWrittenThroughATemporaryFile) {
    const fs::path dir = root_ / "nested" / "dir";
    const RunMarker first{"0.1.7", "linux", 1000, 1000};
    const RunMarker later{"0.1.7", "linux", 1000, 61000};
    write_run_marker(dir, first);
    write_run_marker(dir, later);
    // The second write replaces the first instead of adding a line, so the file holds one marker
    // with the later time of 61000.
    EXPECT_EQ(read_file(dir / "running.marker"), write_run_marker_line(later) + "\n");
    EXPECT_EQ(parse_run_marker_line(read_file(dir / "running.marker")), later);
    EXPECT_FALSE(fs::exists(dir / "running.marker.tmp"));
}

TEST_F(CrashFiles, MarkerThatCannotBeOpenedKeepsThePreviousOne) {
    const RunMarker previous{"0.1.6", "linux", 1, 2};
    write_run_marker(root_, previous);
    fs::create_directory(temp_marker());
    write_run_marker(root_, RunMarker{"0.1.7", "linux", 3, 4});
    // The failed attempt is swallowed by write_run_marker, and a reader still finds the complete
    // older marker.
    EXPECT_EQ(parse_run_marker_line(read_file(marker())), previous);
}

TEST_F(CrashFiles, MarkerWriteFailureLeavesTheTemporaryFileAndThePreviousMarker) {
    const RunMarker previous{"0.1.6", "linux", 1, 2};
    write_run_marker(root_, previous);
    const int outcome = run_in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The rename comes only after a successful write. Here no byte can be written, so the
        // temporary file remains and the marker from before the fork is still whole.
        set_file_size_limit(0);
        write_run_marker(root_, RunMarker{"0.1.7", "linux", 3, 4});
        return 0;
    });
    ASSERT_EQ(outcome, 0);
    EXPECT_EQ(parse_run_marker_line(read_file(marker())), previous);
    EXPECT_TRUE(fs::exists(temp_marker()));
}

TEST_F(CrashFiles, MarkerRenameFailureIsIgnored) {
    // The inner directory keeps the marker path from being an empty directory, and the last check
    // shows that the new content was fully written before the rename was tried.
    fs::create_directories(marker() / "occupied");
    const RunMarker fresh{"0.1.7", "linux", 3, 4};
    write_run_marker(root_, fresh);
    EXPECT_TRUE(fs::is_directory(marker()));
    EXPECT_EQ(parse_run_marker_line(read_file(temp_marker())), fresh);
}

TEST_F(CrashFiles, RemoveMarkerDeletesItAndIgnoresAMissingOne) {
    write_run_marker(root_, RunMarker{"0.1.7", "linux", 1, 2});
    remove_run_marker(root_);
    EXPECT_FALSE(fs::exists(marker()));
    remove_run_marker(root_);
    remove_run_marker(root_ / "missing");
    // Removal must not create the directory it was pointed at.
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST(CrashWriteErrorText, NamesTheShortWrite) {
    // Building a std::error_code straight from the enum works only while the enum is registered as
    // an error code type, so this line guards that as well as the text.
    EXPECT_EQ(std::error_code(CrashWriteError::write_zero).message(),
              "failed to write whole buffer");
}

}  // namespace
}  // namespace tallowin::core
