#include "crash_take.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/panic_record_line.hpp"

namespace tallowin::desktop {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUncleanExitLocation = "unclean-exit";

// The bytes of the spool file at `path`, read under the spool's lock, then the file removed;
// "" when there is none, or it cannot be read or holds more than kMaxSpoolReadBytes.
std::string take_spool_file(const fs::path& path, core::SpoolLockWait on_wait) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    core::lock_spool_for_reading(fd, on_wait);
    std::string bytes;
    std::array<char, 8192> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxSpoolReadBytes) {
            bytes.clear();
            break;
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    std::error_code ignored;
    fs::remove(path, ignored);
    ::close(fd);
    return bytes;
}

// Hands over what a take that did not finish left behind, then moves the spool aside, reads it
// and deletes it. When it cannot be moved (there is none, or the directory refuses), it is
// read and deleted where it is.
std::string take_spool(const fs::path& crash_dir, core::SpoolLockWait on_wait) {
    const fs::path spool = crash_dir / core::kSpoolFileName;
    const fs::path taking = crash_dir / kTakingSpoolFileName;
    std::string bytes = take_spool_file(taking, on_wait);
    if (!bytes.empty() && bytes.back() != '\n') {
        bytes.push_back('\n');
    }
    std::error_code rename_error;
    fs::rename(spool, taking, rename_error);
    bytes += take_spool_file(rename_error ? spool : taking, on_wait);
    return bytes;
}

// The hand-over accepts a time field with one leading '+', which the spool's line reader does
// not: the sign is dropped from each line's second field before the lines are read. Tab, line
// feed and '+' are ASCII and survive the UTF-8 repair unchanged, so this may run on raw bytes.
std::string without_time_signs(std::string_view spool) {
    std::string out;
    out.reserve(spool.size());
    while (!spool.empty()) {
        const std::size_t end = spool.find('\n');
        std::string_view line =
            spool.substr(0, end == std::string_view::npos ? spool.size() : end + 1);
        spool.remove_prefix(line.size());
        const std::size_t tab = line.find('\t');
        if (tab != std::string_view::npos && tab + 1 < line.size() && line[tab + 1] == '+') {
            out.append(line.substr(0, tab + 1));
            line.remove_prefix(tab + 2);
        }
        out.append(line);
    }
    return out;
}

// The first of each (message, location) pair, then the newest kMaxCrashRecords, in file order.
std::vector<core::PanicRecord> distinct_newest(std::vector<core::PanicRecord> records) {
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<core::PanicRecord> kept;
    for (core::PanicRecord& record : records) {
        if (seen.emplace(record.message, record.location).second) {
            kept.push_back(std::move(record));
        }
    }
    if (kept.size() > kMaxCrashRecords) {
        kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kMaxCrashRecords));
    }
    return kept;
}

CrashRecord crash_record(const core::PanicRecord& record) {
    const bool unclean = record.location == kUncleanExitLocation;
    std::string stack =
        unclean ? fmt::format("native unclean exit {} ({})", record.version, record.platform)
                : fmt::format("native panic {} ({}) thread '{}' at {}", record.version,
                              record.platform, record.thread, record.location);
    if (!record.backtrace.empty()) {
        stack += '\n';
        stack += record.backtrace;
    }
    return CrashRecord{
        .name = std::string(unclean ? kUncleanExitName : kNativePanicName),
        .message = record.message,
        .stack = std::move(stack),
        .at_ms = record.time_ms,
    };
}

}  // namespace

std::vector<CrashRecord> crash_take(const Shell& shell, platform::Log& log,
                                    core::SpoolLockWait on_wait) {
    const std::optional<fs::path> crash_dir = shell.crash_dir.get();
    if (!crash_dir) {
        return {};
    }
    const std::vector<core::PanicRecord> records = distinct_newest(
        core::read_panic_records(without_time_signs(take_spool(*crash_dir, on_wait))));
    log.line(fmt::format("native panic reports handed to the page: {}", records.size()));
    std::vector<CrashRecord> handed;
    handed.reserve(records.size());
    std::ranges::transform(records, std::back_inserter(handed), crash_record);
    return handed;
}

}  // namespace tallowin::desktop
