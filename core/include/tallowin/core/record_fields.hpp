#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The field form shared by the crash directory's lines (the panic spool's records and the run
// marker): tab-separated fields, text fields percent-escaped, times as decimal digits, and an
// end mark as the last field. Every function is pure and safe to call from any thread.
namespace tallowin::core {

// The last field of every line.
inline constexpr std::string_view kRecordEndMark = ".";

// Tab, line feed, carriage return and '%' become "%09", "%0A", "%0D" and "%25"; every other
// byte is copied.
std::string escape_field(std::string_view text);

// Appends a tab and the escaped text: the next field of a line.
void append_escaped_field(std::string& line, std::string_view text);

// Turns each '%' and two hex digits (either case) into the byte they name. Nothing is
// returned for a '%' without two hex digits after it, or for a result that is not valid UTF-8.
std::optional<std::string> percent_decode_field(std::string_view text);

// The tab-separated fields of a spool or marker line.
std::vector<std::string_view> split_record_fields(std::string_view line);

// A time field: one or more decimal digits that fit 64 bits, no sign.
std::optional<std::uint64_t> parse_record_number(std::string_view text);

}  // namespace tallowin::core
