#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The panic spool's line: one record of a native panic or an unclean exit. Every function is
// pure and safe to call from any thread, a panicking one included.
namespace tallowin::core {

// Character limits that the producers of a record cut each field to.
inline constexpr std::size_t kVersionLimit = 64;
inline constexpr std::size_t kPlatformLimit = 64;
inline constexpr std::size_t kThreadLimit = 64;
inline constexpr std::size_t kLocationLimit = 200;
inline constexpr std::size_t kMessageLimit = 1000;
inline constexpr std::size_t kBacktraceLimit = 6000;

// One spool line.
struct PanicRecord {
    std::string version;
    std::string platform;
    std::string thread;
    // "{file}:{line}:{column}", or "unclean-exit" for an unclean-exit record.
    std::string location;
    std::string message;
    std::string backtrace;
    // Wall-clock milliseconds since the Unix epoch.
    std::uint64_t time_ms = 0;

    bool operator==(const PanicRecord&) const = default;
};

// The spool line of a record, without its terminating line feed: nine tab-separated fields
// "v1", time, the six escaped text fields, ".".
std::string write_panic_record_line(const PanicRecord& record);

// Reads one spool line given without its line feed. Accepted only with exactly nine fields,
// the tag "v1", a time of one or more decimal digits that fits 64 bits (leading zeros are
// accepted, a sign is not), six fields that decode and the end mark ".".
std::optional<PanicRecord> parse_panic_record_line(std::string_view line);

// Every record of a spool's text, in file order. The text is split at line feeds (a carriage
// return before one belongs to the line ending; a last line without one still counts), each
// invalid UTF-8 sequence is first replaced by U+FFFD, and lines that do not parse are skipped.
std::vector<PanicRecord> read_panic_records(std::string_view spool_text);

}  // namespace tallowin::core
