// Feeds arbitrary bytes to the spool and marker readers and checks that whatever they accept
// survives a write and a second read unchanged, and that the field escaping round-trips.
#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/record_fields.hpp"
#include "tallowin/core/run_marker_line.hpp"
#include "tallowin/core/utf8.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tallowin::core;

// Trapping ends the process at the broken property, so the fuzzer reports the input as a crash;
// unlike assert, this still works when NDEBUG is defined.
void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

bool has_raw_line_breaks_or_tabs(std::string_view text) {
    return text.find_first_of("\t\n\r") != std::string_view::npos;
}

void check_record(const PanicRecord& record) {
    for (const std::string* field : {&record.version, &record.platform, &record.thread,
                                     &record.location, &record.message, &record.backtrace}) {
        require(is_valid_utf8(*field));
    }
    const std::string line = write_panic_record_line(record);
    // Tabs are left out of this test because they separate the line's fields; a line break,
    // though, would split one record into two spool lines.
    require(line.find_first_of("\n\r") == std::string::npos);
    // The parser returns an optional, and an empty one never equals a record, so a refused line
    // fails here just as a changed field does.
    require(parse_panic_record_line(line) == record);
    require(read_panic_records(line + "\n") == std::vector<PanicRecord>{record});
}

void check_marker(const RunMarker& marker) {
    require(is_valid_utf8(marker.version) && is_valid_utf8(marker.platform));
    const std::string line = write_run_marker_line(marker);
    require(parse_run_marker_line(line) == marker);
    // The marker reader also takes the marker file's whole text, so a trailing line feed must not
    // change the result.
    require(parse_run_marker_line(line + "\n") == marker);
}

void check_readers(std::string_view text) {
    for (const PanicRecord& record : read_panic_records(text)) {
        check_record(record);
    }
    // Unlike the spool reader above, this takes the input as a single line, with no splitting and
    // no replacement of invalid UTF-8 beforehand.
    if (const auto record = parse_panic_record_line(text)) {
        check_record(*record);
    }
    if (const auto marker = parse_run_marker_line(text)) {
        check_marker(*marker);
    }
}

void check_escaping(std::string_view text) {
    const std::string escaped = escape_field(text);
    require(!has_raw_line_breaks_or_tabs(escaped));
    // Decoding refuses a result that is not valid UTF-8, so only valid text can be expected to
    // come back.
    if (is_valid_utf8(text)) {
        require(percent_decode_field(escaped) == std::string(text));
    }
    if (const auto decoded = percent_decode_field(text)) {
        require(is_valid_utf8(*decoded));
    }
}

// Cuts the input at NUL bytes into a record's six text fields, its time taken from the size,
// so the writer meets arbitrary field texts.
void check_built_record(std::string_view text) {
    std::array<std::string, 6> fields;
    std::size_t index = 0;
    for (char c : text) {
        // Once the sixth field is reached, further NULs are kept as its content. Input "a\0b"
        // gives "a", "b" and four empty fields.
        if (c == '\0' && index + 1 < fields.size()) {
            ++index;
        } else {
            fields[index].push_back(c);
        }
    }
    for (const std::string& field : fields) {
        if (!is_valid_utf8(field)) {
            return;
        }
    }
    // The unsigned product wraps modulo 2^64, so even short inputs give large times: size 0 gives
    // 0, size 2 gives 0x3C6EF372FE94F82A.
    const PanicRecord record{fields[0],
                             fields[1],
                             fields[2],
                             fields[3],
                             fields[4],
                             fields[5],
                             text.size() * 0x9E3779B97F4A7C15ULL};
    check_record(record);
    // Empty input pairs 0 with UINT64_MAX, the two ends of the range the number parser must
    // accept.
    check_marker(RunMarker{fields[0], fields[1], text.size(), UINT64_MAX - text.size()});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_readers(text);
    check_escaping(text);
    check_built_record(text);
    return 0;
}
