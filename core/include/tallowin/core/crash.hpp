#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

// The crash directory's two files: the panic spool "panic.spool" (one line per native panic or
// unclean exit, appended to) and the run marker "running.marker" (one line that exists while
// the application runs). This module owns both line formats, the field escaping, the writers
// and the clean-up of panic texts. The writers keep no state and may run on any thread,
// including a panicking one: each builds its whole line first and hands it to one write-all.
namespace tallowin::core {

// Character limits that the producers of a record cut each field to.
inline constexpr std::size_t kVersionLimit = 64;
inline constexpr std::size_t kPlatformLimit = 64;
inline constexpr std::size_t kThreadLimit = 64;
inline constexpr std::size_t kLocationLimit = 200;
inline constexpr std::size_t kMessageLimit = 1000;
inline constexpr std::size_t kBacktraceLimit = 6000;

// A spool of this size or more receives no further record.
inline constexpr std::uintmax_t kSpoolCapBytes = 65536;

inline constexpr std::string_view kSpoolFileName = "panic.spool";
inline constexpr std::string_view kRunMarkerFileName = "running.marker";
// The marker is written under its name filled into this template, then renamed into place.
inline constexpr std::string_view kTempFileTemplate = "{}.tmp";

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

// The one failure of the writers that is not an operating-system error: a write call that
// accepted no byte. Its message is "failed to write whole buffer".
enum class CrashWriteError { write_zero = 1 };

const std::error_category& crash_write_category() noexcept;
std::error_code make_error_code(CrashWriteError error) noexcept;

// Appends one record to dir/"panic.spool", creating dir and its missing parents. A spool of
// kSpoolCapBytes or more drops the record and still reports success. Errors are the
// operating system's (system_category) or CrashWriteError::write_zero.
//
// A spool that does not end in a line feed (a line cut short by an earlier failed or killed
// write) first gets one, so the new record never runs on from the damaged line; a write of
// this record that fails part-way is finished with a line feed on a best-effort basis. The
// spool is opened with open_locked_spool.
std::expected<void, std::error_code> append_panic_record(const std::filesystem::path& dir,
                                                         const PanicRecord& record);

// The spool's lock, shared by its writers and the take, so that no record lands in a spool
// after the take has read it: a writer holds it exclusively from opening the spool to closing
// it, the take holds a share of it while it reads the spool it moved aside. These are
// open-file-description locks (fcntl), so threads of one process exclude each other too.
//
// Opens the spool at `path` for appending, creating it, and waits for the lock; a spool that a
// take moved aside or removed meanwhile is let go and opened afresh. A file that cannot be
// locked is used unlocked. The descriptor, or -1 with errno set. Async-signal-safe.
int open_locked_spool(const char* path);

// Waits for the take's share of the lock on `fd`, which is open for reading. False when the
// file cannot be locked. Async-signal-safe.
bool lock_spool_for_reading(int fd);

// Writes dir/"running.marker" through a temporary file in the same directory and a rename,
// so a visible marker is always whole. Every failure is swallowed; a failed write keeps the
// old marker and leaves the temporary file behind.
void write_run_marker(const std::filesystem::path& dir, const RunMarker& marker);

// Deletes dir/"running.marker"; any error is ignored.
void remove_run_marker(const std::filesystem::path& dir);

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

// The marker line without its terminating line feed: six tab-separated fields "m1", start,
// heartbeat, escaped version, escaped platform, ".".
std::string write_run_marker_line(const RunMarker& marker);

// Reads the marker's line, or the marker file's whole text: trailing line feeds and carriage
// returns are removed first. Accepted only with exactly six fields, the tag "m1", two times
// in the spool line's number form, two fields that decode and the end mark ".".
std::optional<RunMarker> parse_run_marker_line(std::string_view line);

// The tab-separated fields of a spool or marker line.
std::vector<std::string_view> split_record_fields(std::string_view line);

// A time field: one or more decimal digits that fit 64 bits, no sign.
std::optional<std::uint64_t> parse_record_number(std::string_view text);

// Tab, line feed, carriage return and '%' become "%09", "%0A", "%0D" and "%25"; every other
// byte is copied.
std::string escape_field(std::string_view text);

// Turns each '%' and two hex digits (either case) into the byte they name. Nothing is
// returned for a '%' without two hex digits after it, or for a result that is not valid UTF-8.
std::optional<std::string> percent_decode_field(std::string_view text);

// The text whole when it has at most `limit` characters, else its first `limit` - 1
// characters and "…", exactly `limit` characters. A limit of 0 gives the empty text.
std::string truncate_chars(std::string_view text, std::size_t limit);

// Hides user paths: occurrences of the home directory (when it is at least 3 bytes without its
// trailing separators and holds a '/' or '\') become "~" unless a path character follows
// them, then the user name after "/users/", "/home/" or "\users\" (any case) becomes
// "<user>" unless a path character precedes the marker. The output is valid UTF-8 when the
// text and the home are.
std::string redact_user_paths(std::string_view text, std::optional<std::string_view> home);

// Unicode Alphabetic or Numeric, '-', '.' or '_'.
bool is_path_char(char32_t c);

// The text without all of its trailing '/' and '\' characters.
std::string_view trim_trailing_separators(std::string_view text);

}  // namespace tallowin::core

template <>
struct std::is_error_code_enum<tallowin::core::CrashWriteError> : std::true_type {};
