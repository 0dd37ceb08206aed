#include "tallowin/core/run_marker_line.hpp"

#include <vector>

#include "tallowin/core/record_fields.hpp"

namespace tallowin::core {

namespace {

constexpr std::string_view kMarkerLineTag = "m1";
constexpr std::size_t kMarkerFieldCount = 6;

std::string_view without_trailing_line_ends(std::string_view text) {
    const std::size_t end = text.find_last_not_of("\r\n");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

std::string write_run_marker_line(const RunMarker& marker) {
    std::string line(kMarkerLineTag);
    line.push_back('\t');
    line += std::to_string(marker.start_ms);
    line.push_back('\t');
    line += std::to_string(marker.heartbeat_ms);
    append_escaped_field(line, marker.version);
    append_escaped_field(line, marker.platform);
    line.push_back('\t');
    line += kRecordEndMark;
    return line;
}

std::optional<RunMarker> parse_run_marker_line(std::string_view line) {
    const std::vector<std::string_view> fields =
        split_record_fields(without_trailing_line_ends(line));
    if (fields.size() != kMarkerFieldCount || fields[0] != kMarkerLineTag ||
        fields[kMarkerFieldCount - 1] != kRecordEndMark) {
        return std::nullopt;
    }
    const auto start_ms = parse_record_number(fields[1]);
    const auto heartbeat_ms = parse_record_number(fields[2]);
    auto version = percent_decode_field(fields[3]);
    auto platform = percent_decode_field(fields[4]);
    if (!start_ms || !heartbeat_ms || !version || !platform) {
        return std::nullopt;
    }
    return RunMarker{std::move(*version), std::move(*platform), *start_ms, *heartbeat_ms};
}

}  // namespace tallowin::core
