#include "tallowin/core/panic_record_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.hpp"

namespace tallowin::core {
namespace {

using testing::sample_record;

TEST(CrashSpoolLine, WritesTheNineFields) {
    PanicRecord record = sample_record("a\tb%");
    EXPECT_EQ(write_panic_record_line(record),
              "v1\t1700000000123\t0.1.7\tlinux\tmain\tsrc/main.rs:10:5\ta%09b%25\t"
              "frame 0%0Aframe 1\t.");
    record.time_ms = 0;
    EXPECT_TRUE(write_panic_record_line(record).starts_with("v1\t0\t"));
}

TEST(CrashSpoolLine, RoundTrips) {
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
    const auto record = parse_panic_record_line("v1\t007\ta\tb\tc\td\te\tf\t.");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record.value().time_ms, 7U);
    EXPECT_EQ(record.value().backtrace, "f");
}

TEST(CrashSpoolLine, RejectsMalformedLines) {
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
    EXPECT_TRUE(parse_panic_record_line("v1\t18446744073709551615\ta\tb\tc\td\te\tf\t."));
}

TEST(CrashSpoolLine, ReaderKeepsOnlyTheLinesThatParse) {
    const PanicRecord first = sample_record("first");
    const PanicRecord second = sample_record("second");
    const PanicRecord third = sample_record("third");
    const std::string text = write_panic_record_line(first) + "\n" + "garbage\n\n" +
                             write_panic_record_line(first).substr(0, 20) + "\n" +
                             write_panic_record_line(second) + "\r\n" +
                             write_panic_record_line(third);
    EXPECT_EQ(read_panic_records(text), (std::vector<PanicRecord>{first, second, third}));
    EXPECT_TRUE(read_panic_records("").empty());
}

TEST(CrashSpoolLine, ReaderTurnsInvalidUtf8IntoReplacementCharacters) {
    const auto records = read_panic_records("v1\t1\ta\tb\tc\td\tbad \xFF byte\tf\t.\n");
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].message, "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace tallowin::core
