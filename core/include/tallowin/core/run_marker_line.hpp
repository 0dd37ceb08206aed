#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The run marker's line: which version runs since when, and its latest sign of life. Every
// function is pure and safe to call from any thread.
namespace tallowin::core {

// The marker's one line.
struct RunMarker {
    std::string version;
    std::string platform;
    // Wall-clock milliseconds when this run started.
    std::uint64_t start_ms = 0;
    // Wall-clock milliseconds of the latest rewrite.
    std::uint64_t heartbeat_ms = 0;

    bool operator==(const RunMarker&) const = default;
};

// The marker line without its terminating line feed: six tab-separated fields "m1", start,
// heartbeat, escaped version, escaped platform, ".".
std::string write_run_marker_line(const RunMarker& marker);

// Reads the marker's line, or the marker file's whole text: trailing line feeds and carriage
// returns are removed first. Accepted only with exactly six fields, the tag "m1", two times
// in the spool line's number form, two fields that decode and the end mark ".".
std::optional<RunMarker> parse_run_marker_line(std::string_view line);

}  // namespace tallowin::core
