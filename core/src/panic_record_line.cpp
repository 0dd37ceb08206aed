#include "tallowin/core/panic_record_line.hpp"

#include "tallowin/core/record_fields.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::core {

namespace {

constexpr std::string_view kSpoolLineTag = "v1";
constexpr std::size_t kSpoolFieldCount = 9;

}  // namespace

std::string write_panic_record_line(const PanicRecord& record) {
    std::string line(kSpoolLineTag);
    line.push_back('\t');
    line += std::to_string(record.time_ms);
    for (const std::string* field : {&record.version, &record.platform, &record.thread,
                                     &record.location, &record.message, &record.backtrace}) {
        append_escaped_field(line, *field);
    }
    line.push_back('\t');
    line += kRecordEndMark;
    return line;
}

std::optional<PanicRecord> parse_panic_record_line(std::string_view line) {
    const std::vector<std::string_view> fields = split_record_fields(line);
    if (fields.size() != kSpoolFieldCount || fields[0] != kSpoolLineTag ||
        fields[kSpoolFieldCount - 1] != kRecordEndMark) {
        return std::nullopt;
    }
    const auto time_ms = parse_record_number(fields[1]);
    if (!time_ms) {
        return std::nullopt;
    }
    PanicRecord record;
    record.time_ms = *time_ms;
    std::size_t index = 2;
    for (std::string* field : {&record.version, &record.platform, &record.thread, &record.location,
                               &record.message, &record.backtrace}) {
        auto decoded = percent_decode_field(fields[index++]);
        if (!decoded) {
            return std::nullopt;
        }
        *field = std::move(*decoded);
    }
    return record;
}

std::vector<PanicRecord> read_panic_records(std::string_view spool_text) {
    const std::string text = to_valid_utf8(spool_text);
    std::vector<PanicRecord> records;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        std::string_view line = std::string_view(text).substr(start, end - start);
        if (line.ends_with('\r') && end < text.size()) {
            line.remove_suffix(1);
        }
        if (auto record = parse_panic_record_line(line)) {
            records.push_back(std::move(*record));
        }
        start = next;
    }
    return records;
}

}  // namespace tallowin::core
