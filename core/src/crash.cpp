/*
 * Keeps crash information on disk as text lines and hides user paths in texts. Panic records are
 * appended to a shared spool file under a whole-file lock, while the run marker is replaced as a
 * whole through a temporary file and a rename. Writers and parsers share the escaping and the end
 * mark, so a line that was cut short is recognised and dropped when read. Redaction is a separate
 * path through the code: it replaces the home directory first and then the user names that remain.
 */
#include "tallowin/core/crash.hpp"

#include "tallowin/core/utf8.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace tallowin::core {

namespace {

constexpr std::string_view kSpoolLineTag = "v1";
constexpr std::string_view kMarkerLineTag = "m1";
constexpr std::string_view kEndMark = ".";
// The tag, the time, six text fields and the end mark. It must change together with the field
// lists in `write_panic_record_line` and `parse_panic_record_line`.
constexpr std::size_t kSpoolFieldCount = 9;
constexpr std::size_t kMarkerFieldCount = 6;
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kHomeReplacement = "~";
constexpr std::string_view kUserReplacement = "<user>";
// The largest byte count handed to one write call.
constexpr std::size_t kMaxWriteChunk = 2147483647;
// The process's umask takes its bits away from this mode when a file is created.
constexpr mode_t kFileMode = 0666;

class CrashWriteCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "tallowin.crash"; }
    std::string message(int /*condition*/) const override { return "failed to write whole buffer"; }
};

// Must be called right after the failed call, before anything such as `close` can change errno.
std::error_code last_os_error() {
    return {errno, std::system_category()};
}

// ---- Escaping -------------------------------------------------------------------------------

std::optional<unsigned> hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return std::nullopt;
}

void append_escaped_field(std::string& line, std::string_view text) {
    line.push_back('\t');
    line += escape_field(text);
}

// Replaces each ill-formed UTF-8 sequence by U+FFFD.
std::string to_valid_utf8(std::string_view text) {
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    for (DecodedChar c : chars(text)) {
        append_char(out, c.value);
    }
    return out;
}

// A text made only of line ends becomes empty.
std::string_view without_trailing_line_ends(std::string_view text) {
    const std::size_t end = text.find_last_not_of("\r\n");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// ---- Files ----------------------------------------------------------------------------------

struct WriteOutcome {
    std::size_t written = 0;
    std::error_code error;
};

// Writes every byte, retrying interrupted calls; a call that accepts nothing is an error.
WriteOutcome write_all(int fd, std::string_view bytes) {
    WriteOutcome outcome;
    while (outcome.written < bytes.size()) {
        const std::size_t chunk = std::min(bytes.size() - outcome.written, kMaxWriteChunk);
        const ssize_t n = ::write(fd, bytes.data() + outcome.written, chunk);
        if (n < 0) {
            // An interrupted call wrote nothing, so the same bytes are tried again.
            if (errno == EINTR) {
                continue;
            }
            outcome.error = last_os_error();
            return outcome;
        }
        // Without this case a call that keeps accepting nothing would loop forever.
        if (n == 0) {
            outcome.error = make_error_code(CrashWriteError::write_zero);
            return outcome;
        }
        // A call may accept only part of the chunk; the loop goes on from there. The count is also
        // returned on failure, which lets the caller know whether a partial line reached the file.
        outcome.written += static_cast<std::size_t>(n);
    }
    return outcome;
}

std::expected<void, std::error_code> create_directory_tree(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    // The error code decides, not the boolean result of `create_directories`, which is also false
    // when the directory already exists.
    if (error) {
        return std::unexpected(error);
    }
    return {};
}

// True when the spool holds bytes and its last byte is not a line feed.
bool ends_inside_a_line(int fd, off_t size) {
    char last = '\n';
    // The size test comes first, so the read offset is never negative. A failed read counts as a
    // finished line, and `pread` leaves the file position alone.
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

constexpr int kSpoolOpenAttempts = 8;

bool lock_whole_file(int fd, short type) {
    // Zero start and length cover the whole file, including bytes appended later. The lock belongs
    // to the open file description rather than to the process, so two separate opens in one
    // process also exclude each other, and closing an unrelated descriptor of the same file does
    // not release it. This lock type requires `l_pid` to be 0, which the zero initialisation
    // provides.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// True when `path` still names the file open on `fd`.
bool still_named(int fd, const char* path) {
    struct stat opened {};
    struct stat named {};
    // Device and inode together identify a file. If either lookup fails, for example because the
    // path was removed, the answer is false.
    return ::fstat(fd, &opened) == 0 && ::stat(path, &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::string temp_marker_name() {
    std::string name(kTempFileTemplate);
    // The template must contain "{}": otherwise `find` gives npos and `replace` throws.
    name.replace(name.find("{}"), 2, kRunMarkerFileName);
    return name;
}

// ---- Redaction ------------------------------------------------------------------------------

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// The character that ends right before byte `offset` (> 0); U+FFFD when that byte is not the
// end of a well-formed sequence.
char32_t char_before(std::string_view text, std::size_t offset) {
    std::size_t start = offset - 1;
    // Steps back over continuation bytes, at most four bytes in total, the longest UTF-8 sequence.
    // For "é" (C3 A9) and offset 2 it moves from byte 1 to byte 0, where a character of two bytes
    // decodes and ends exactly at 2.
    while (start > 0 && offset - start < 4 && is_continuation_byte(text[start])) {
        --start;
    }
    const DecodedChar c = decode_char_at(text, start);
    return c.offset + c.length == offset ? c.value : kReplacementChar;
}

bool followed_by_path_char(std::string_view text, std::size_t offset) {
    return offset < text.size() && is_path_char(decode_char_at(text, offset).value);
}

// The home must not be empty, or the position would never advance. With the home "/home/ann",
// "/home/ann/x" becomes "~/x", but "/home/anna/x" is copied unchanged because a path character
// follows the match.
std::string redact_home(std::string_view text, std::string_view home) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t found = text.find(home, pos);
        if (found == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        const std::size_t after = found + home.size();
        if (followed_by_path_char(text, after)) {
            out.append(text.substr(pos, after - pos));
        } else {
            out.append(text.substr(pos, found - pos));
            out.append(kHomeReplacement);
        }
        pos = after;
    }
}

bool usable_home(std::string_view home) {
    return home.size() >= 3 && home.find_first_of("/\\") != std::string_view::npos;
}

struct UserMarker {
    std::string_view text;
    bool slash;
};

// Written in lower case because they are searched for in a lower-cased copy of the text.
constexpr std::array<UserMarker, 3> kUserMarkers = {{
    {"/users/", true},
    {"/home/", true},
    {"\\users\\", false},
}};

// White space ends a name here but not after a backslash marker, where only a line feed does. In
// "C:\Users\Ann Lee\x" the whole "Ann Lee" is therefore one name.
bool ends_slash_user_name(char32_t c) {
    constexpr std::u32string_view kTerminators = U"\"'),/:;\\]`}";
    return is_white_space(c) || kTerminators.find(c) != std::u32string_view::npos;
}

bool ends_backslash_user_name(char32_t c) {
    constexpr std::u32string_view kTerminators = U"\"'/\\`\n";
    return kTerminators.find(c) != std::u32string_view::npos;
}

std::size_t user_name_end(std::string_view text, std::size_t start, bool slash_marker) {
    for (DecodedChar c : chars(text.substr(start))) {
        if (slash_marker ? ends_slash_user_name(c.value) : ends_backslash_user_name(c.value)) {
            // The offset counts from the start of the name, so `start` is added to get a position
            // in the text. A name with no terminator runs to the end.
            return start + c.offset;
        }
    }
    return text.size();
}

// Finds the earliest user marker at or after a position. Each marker's next occurrence is
// remembered, so a long text is searched once per marker rather than once per step.
class UserMarkerSearch {
  public:
    struct Hit {
        std::size_t offset;
        const UserMarker* marker;
    };

    // ASCII lower-casing keeps the length, so offsets found in the copy are valid in the original
    // text.
    explicit UserMarkerSearch(std::string_view text) : lower_(ascii_lower(text)) {
        for (std::size_t i = 0; i < kUserMarkers.size(); ++i) {
            next_[i] = lower_.find(kUserMarkers[i].text);
        }
    }

    // Positions must not decrease from call to call. A remembered hit is searched again only once
    // it lies before `pos`, and npos is final because a marker not found earlier cannot turn up
    // later.
    std::optional<Hit> earliest_from(std::size_t pos) {
        std::optional<Hit> best;
        for (std::size_t i = 0; i < kUserMarkers.size(); ++i) {
            if (next_[i] != std::string::npos && next_[i] < pos) {
                next_[i] = lower_.find(kUserMarkers[i].text, pos);
            }
            if (next_[i] != std::string::npos && (!best || next_[i] < best->offset)) {
                best = Hit{next_[i], &kUserMarkers[i]};
            }
        }
        return best;
    }

  private:
    std::string lower_;
    std::array<std::size_t, kUserMarkers.size()> next_{};
};

std::string redact_user_segments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    UserMarkerSearch search(text);
    std::size_t pos = 0;
    while (const auto found = search.earliest_from(pos)) {
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the loop's condition checked it.
        const UserMarkerSearch::Hit& hit = *found;
        const std::size_t marker_end = hit.offset + hit.marker->text.size();
        // The marker is copied from the original text, so its case survives: "/Users/ann/x"
        // becomes "/Users/<user>/x".
        out.append(text.substr(pos, marker_end - pos));
        pos = marker_end;
        // In "data/home/x" the marker follows a path character, so it is an inner directory and
        // the name after it is kept. The search goes on behind the marker. A marker at the very
        // start has no character before it and always counts.
        if (hit.offset > 0 && is_path_char(char_before(text, hit.offset))) {
            continue;
        }
        const std::size_t name_end = user_name_end(text, marker_end, hit.marker->slash);
        // With an empty name, as in "/home//x", there is nothing to replace.
        if (name_end > marker_end) {
            out.append(kUserReplacement);
            pos = name_end;
        }
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

const std::error_category& crash_write_category() noexcept {
    // Error categories are compared by address, so one shared instance is needed for equal codes
    // to compare equal.
    static const CrashWriteCategory category;
    return category;
}

std::error_code make_error_code(CrashWriteError error) noexcept {
    return {static_cast<int>(error), crash_write_category()};
}

// The pieces are views, valid only as long as the line's storage. k tabs give k + 1 fields: an
// empty line gives one empty field, and a trailing tab gives an empty last field.
std::vector<std::string_view> split_record_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::optional<std::uint64_t> parse_record_number(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so nothing wraps. The largest value, 18446744073709551615,
        // passes at its last digit because 1844674407370955161 equals the limit; with a last digit
        // of 6 the limit drops by one and the number is refused.
        if (value > (UINT64_MAX - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::string escape_field(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "%09";
                break;
            case '\n':
                out += "%0A";
                break;
            case '\r':
                out += "%0D";
                break;
            // The escape character is escaped too, or a literal "%09" in a text would come back as
            // a tab. "5%" followed by a tab is written as "5%25%09".
            case '%':
                out += "%25";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> percent_decode_field(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (text.size() - i < 3) {
            return std::nullopt;
        }
        const auto high = hex_value(text[i + 1]);
        const auto low = hex_value(text[i + 2]);
        if (!high || !low) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>((*high << 4U) | *low));
        i += 2;
    }
    // Checked on the finished result because a single character may come from several escapes:
    // "%C3%A9" is valid only as a pair.
    if (!is_valid_utf8(out)) {
        return std::nullopt;
    }
    return out;
}

std::string write_panic_record_line(const PanicRecord& record) {
    std::string line(kSpoolLineTag);
    line.push_back('\t');
    line += std::to_string(record.time_ms);
    // This order is the line's format; the parser walks the same list. Escaping removes tabs and
    // line feeds from the texts, so a record stays on one line with a fixed number of fields.
    for (const std::string* field : {&record.version, &record.platform, &record.thread,
                                     &record.location, &record.message, &record.backtrace}) {
        append_escaped_field(line, *field);
    }
    line.push_back('\t');
    line += kEndMark;
    return line;
}

std::optional<PanicRecord> parse_panic_record_line(std::string_view line) {
    const std::vector<std::string_view> fields = split_record_fields(line);
    // The count is tested first, which makes the indexing that follows valid. A line that lost its
    // tail has too few fields or lacks the end mark.
    if (fields.size() != kSpoolFieldCount || fields[0] != kSpoolLineTag ||
        fields[kSpoolFieldCount - 1] != kEndMark) {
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
    // Ill-formed bytes are replaced first because field decoding refuses them: a damaged byte
    // inside a text field then costs one character instead of the record. The records own their
    // strings and do not depend on this local copy.
    const std::string text = to_valid_utf8(spool_text);
    std::vector<PanicRecord> records;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        end = end == std::string::npos ? text.size() : end;
        std::string_view line = std::string_view(text).substr(start, end - start);
        // A carriage return is removed only as part of a CR LF line end. A last line without a
        // line feed is still parsed, and it is accepted if its end mark is there.
        if (line.ends_with('\r') && end < text.size()) {
            line.remove_suffix(1);
        }
        // A line that does not parse is skipped, so one damaged record does not hide those after
        // it.
        if (auto record = parse_panic_record_line(line)) {
            records.push_back(std::move(*record));
        }
        start = next;
    }
    return records;
}

std::string write_run_marker_line(const RunMarker& marker) {
    std::string line(kMarkerLineTag);
    line.push_back('\t');
    line += std::to_string(marker.start_ms);
    line.push_back('\t');
    line += std::to_string(marker.heartbeat_ms);
    append_escaped_field(line, marker.version);
    append_escaped_field(line, marker.platform);
    line.push_back('\t');
    line += kEndMark;
    return line;
}

std::optional<RunMarker> parse_run_marker_line(std::string_view line) {
    const std::vector<std::string_view> fields =
        split_record_fields(without_trailing_line_ends(line));
    if (fields.size() != kMarkerFieldCount || fields[0] != kMarkerLineTag ||
        fields[kMarkerFieldCount - 1] != kEndMark) {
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

// The caller owns the descriptor, and closing it releases the lock. Reading access is needed along
// with appending because the last byte is inspected and because a read lock requires it.
int open_locked_spool(const char* path) {
    for (int attempt = 0; attempt < kSpoolOpenAttempts; ++attempt) {
        const int fd = ::open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
        if (fd < 0) {
            return -1;
        }
        // While this call waited for the lock, the file may have been renamed or removed; a record
        // written then would land in a file the path no longer names, so the path is opened again.
        // If locking itself fails, the descriptor is returned without a lock.
        if (!lock_whole_file(fd, F_WRLCK) || still_named(fd, path)) {
            return fd;
        }
        ::close(fd);
    }
    // Callers read errno after -1, and here no failed system call has set a fitting value.
    errno = EBUSY;
    return -1;
}

bool lock_spool_for_reading(int fd) {
    // A shared lock: readers do not block each other but wait for a writer. The descriptor must be
    // open for reading.
    return lock_whole_file(fd, F_RDLCK);
}

std::expected<void, std::error_code> append_panic_record(const std::filesystem::path& dir,
                                                         const PanicRecord& record) {
    if (auto created = create_directory_tree(dir); !created) {
        return created;
    }
    const std::filesystem::path spool = dir / kSpoolFileName;
    const int fd = open_locked_spool(spool.c_str());
    if (fd < 0) {
        return std::unexpected(last_os_error());
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const std::error_code error = last_os_error();
        ::close(fd);
        return std::unexpected(error);
    }
    // A full spool drops the record and still reports success. The size is tested before the
    // write, so the last accepted record may carry the file past the cap.
    if (static_cast<std::uintmax_t>(status.st_size) >= kSpoolCapBytes) {
        ::close(fd);
        return {};
    }
    std::string bytes;
    // If an earlier write stopped inside a line, a line feed goes first; otherwise the new record
    // would join the broken one and both would be lost.
    if (ends_inside_a_line(fd, status.st_size)) {
        bytes.push_back('\n');
    }
    bytes += write_panic_record_line(record);
    bytes.push_back('\n');

    const WriteOutcome outcome = write_all(fd, bytes);
    if (outcome.error && outcome.written > 0) {
        // Best effort: end the damaged line so the next record starts on its own line.
        write_all(fd, "\n");
    }
    ::close(fd);
    if (outcome.error) {
        return std::unexpected(outcome.error);
    }
    return {};
}

void write_run_marker(const std::filesystem::path& dir, const RunMarker& marker) {
    if (!create_directory_tree(dir)) {
        return;
    }
    const std::string bytes = write_run_marker_line(marker) + '\n';
    // The temporary file lies in the same directory so that the rename stays within one file
    // system and replaces the marker in a single step. A reader finds the old line or the new one,
    // not a half-written file.
    const std::filesystem::path temp = dir / temp_marker_name();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        return;
    }
    const WriteOutcome outcome = write_all(fd, bytes);
    ::close(fd);
    // Leaving before the rename keeps the previous marker in place when the new one could not be
    // written completely.
    if (outcome.error) {
        return;
    }
    const std::filesystem::path target = dir / kRunMarkerFileName;
    static_cast<void>(std::rename(temp.c_str(), target.c_str()));
}

void remove_run_marker(const std::filesystem::path& dir) {
    std::error_code ignored;
    std::filesystem::remove(dir / kRunMarkerFileName, ignored);
}

std::string truncate_chars(std::string_view text, std::size_t limit) {
    if (limit == 0) {
        return {};
    }
    std::size_t count = 0;
    std::size_t cut = 0;
    for (DecodedChar c : chars(text)) {
        ++count;
        // Remembers where the last allowed character starts, since it gives way to the ellipsis if
        // another one follows. With a limit of 3, "abcd" has its cut at byte 2 and becomes "ab…",
        // while "abc" is returned whole.
        if (count == limit) {
            cut = c.offset;
        }
        if (count > limit) {
            return std::string(text.substr(0, cut)) + std::string(kEllipsis);
        }
    }
    return std::string(text);
}

std::string redact_user_paths(std::string_view text, std::optional<std::string_view> home) {
    if (home) {
        const std::string_view trimmed = trim_trailing_separators(*home);
        if (usable_home(trimmed)) {
            // The home goes first because replacing the user name inside it would stop it from
            // matching. With the home "/home/ann/", "/home/ann/x" becomes "~/x"; without a home it
            // becomes "/home/<user>/x".
            return redact_user_segments(redact_home(text, trimmed));
        }
    }
    return redact_user_segments(text);
}

bool is_path_char(char32_t c) {
    return c == U'-' || c == U'.' || c == U'_' || is_alphabetic(c) || is_numeric(c);
}

std::string_view trim_trailing_separators(std::string_view text) {
    // A text of separators alone, such as the home "/", becomes empty and is then too short to be
    // used as a home.
    const std::size_t end = text.find_last_not_of("/\\");
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace tallowin::core
