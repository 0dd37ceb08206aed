#include "tallowin/core/run_marker_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tallowin::core {
namespace {

TEST(CrashMarkerLine, WritesRoundTripsAndAcceptsTheFileText) {
    const RunMarker marker{"0.1.7 beta\t2", "linux", 1700000000000, 1700000060000};
    const std::string line = write_run_marker_line(marker);
    EXPECT_EQ(line, "m1\t1700000000000\t1700000060000\t0.1.7 beta%092\tlinux\t.");
    EXPECT_EQ(parse_run_marker_line(line), marker);
    EXPECT_EQ(parse_run_marker_line(line + "\n"), marker);
    EXPECT_EQ(parse_run_marker_line(line + "\r\n\n"), marker);
}

TEST(CrashMarkerLine, RejectsMalformedLines) {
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

}  // namespace
}  // namespace tallowin::core
