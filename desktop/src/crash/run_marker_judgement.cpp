/*
 * Reads the marker a previous run left and turns it into the crash record of a run that ended
 * uncleanly. Reading is strict: a wrong field count, tag, end mark, time or escape yields nothing,
 * not a partly filled marker. The record is then built from that marker and the new start time,
 * its version, platform and message passing through clean_record_text because decoding can bring
 * control characters back.
 */
#include "run_marker_judgement.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "panic_record.hpp"
#include "tallowin/core/record_fields.hpp"

namespace tallowin::desktop {

namespace {

constexpr std::size_t kMarkerFields = 6;
constexpr std::string_view kMarkerTag = "m1";
constexpr std::string_view kEndMark = ".";
constexpr std::string_view kUncleanThread = "<none>";
constexpr std::string_view kUncleanLocation = "unclean-exit";
constexpr std::uint64_t kMsPerSecond = 1000;

// The marker's numbers may carry one leading '+'; otherwise they are the spool's time fields.
std::optional<std::uint64_t> parse_time(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    return core::parse_record_number(text);
}

std::uint64_t whole_seconds_between(std::uint64_t from_ms, std::uint64_t to_ms) {
    // The times are unsigned, so a clock that was set back would wrap to a huge span; it gives 0
    // here.
    return to_ms > from_ms ? (to_ms - from_ms) / kMsPerSecond : 0;
}

}  // namespace

std::optional<core::RunMarker> judge_run_marker(std::string_view text) {
    const std::size_t end = text.find_last_not_of("\r\n");
    const std::vector<std::string_view> fields = core::split_record_fields(
        end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
    // The count is tested first because the two index accesses need all six fields.
    if (fields.size() != kMarkerFields || fields[0] != kMarkerTag || fields[5] != kEndMark) {
        return std::nullopt;
    }
    const auto start_ms = parse_time(fields[1]);
    const auto heartbeat_ms = parse_time(fields[2]);
    auto version = core::percent_decode_field(fields[3]);
    auto platform = core::percent_decode_field(fields[4]);
    if (!start_ms || !heartbeat_ms || !version || !platform) {
        return std::nullopt;
    }
    return core::RunMarker{std::move(*version), std::move(*platform), *start_ms, *heartbeat_ms};
}

core::PanicRecord unclean_exit_record(const core::RunMarker& previous, std::uint64_t start_ms) {
    using core::LineFeeds;
    // With a start of 1000, a heartbeat of 61500 and a new start of 70000, the run lasted 60 s and
    // the gap is 8 s; fractions are dropped.
    const std::uint64_t ran = whole_seconds_between(previous.start_ms, previous.heartbeat_ms);
    const std::uint64_t gap = whole_seconds_between(previous.heartbeat_ms, start_ms);
    core::PanicRecord record;
    record.version = clean_record_text(previous.version, LineFeeds::ToSpace, core::kVersionLimit);
    record.platform =
        clean_record_text(previous.platform, LineFeeds::ToSpace, core::kPlatformLimit);
    record.thread = kUncleanThread;
    record.location = kUncleanLocation;
    // Cleaned after formatting, so that the limit covers the whole sentence and not just the
    // version.
    record.message = clean_record_text(
        fmt::format("the previous run of {} ended without a clean shutdown", previous.version),
        LineFeeds::ToSpace, core::kMessageLimit);
    record.backtrace =
        fmt::format("ran about {}s; last alive about {}s before this start", ran, gap);
    record.time_ms = start_ms;
    return record;
}

}  // namespace tallowin::desktop
