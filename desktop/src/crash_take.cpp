#include "crash_take.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "tallowin/core/crash.hpp"

namespace tallowin::desktop {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUncleanExitLocation = "unclean-exit";

// The spool's bytes, or "" when it is too large or cannot be read.
std::string read_spool(const fs::path& path) {
    std::error_code size_error;
    const std::uintmax_t size = fs::file_size(path, size_error);
    if (!size_error && size > kMaxSpoolReadBytes) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        return {};
    }
    return bytes;
}

// Moves the spool aside, reads it and deletes it. When it cannot be moved (there is none, or
// the directory refuses), it is read and deleted where it is.
std::string take_spool(const fs::path& crash_dir) {
    const fs::path spool = crash_dir / core::kSpoolFileName;
    const fs::path taking = crash_dir / kTakingSpoolFileName;
    std::error_code rename_error;
    fs::rename(spool, taking, rename_error);
    const fs::path& taken = rename_error ? spool : taking;
    std::string bytes = read_spool(taken);
    std::error_code ignored;
    fs::remove(taken, ignored);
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

std::vector<CrashRecord> crash_take(const Shell& shell, platform::Log& log) {
    const std::optional<fs::path> crash_dir = shell.crash_dir.get();
    if (!crash_dir) {
        return {};
    }
    const std::vector<core::PanicRecord> records =
        distinct_newest(core::read_panic_records(without_time_signs(take_spool(*crash_dir))));
    log.line(fmt::format("native panic reports handed to the page: {}", records.size()));
    std::vector<CrashRecord> handed;
    handed.reserve(records.size());
    std::ranges::transform(records, std::back_inserter(handed), crash_record);
    return handed;
}

}  // namespace tallowin::desktop
