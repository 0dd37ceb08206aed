/*
 * Builds the record for panics on the allocating path and picks the thread name for both paths.
 * Free text has user paths redacted first, then control characters cleaned, then the length cut;
 * version, platform and thread name skip the redaction.
 */
#include "panic_record.hpp"

#include <array>
#include <cstddef>

#include "tallowin/core/path_redaction.hpp"
#include "tallowin/core/text_split.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

namespace {

constexpr std::string_view kMainThreadName = "main";
constexpr std::size_t kLocationPieces = 3;

// Walks the path from its end and fills the array from the back, so the pieces come out in path
// order. "/opt/app/src//main.cpp" yields "main.cpp", an empty piece that is skipped, "src" and
// "app", joined as "app/src/main.cpp". A shorter path leaves the front slots unused, and the
// joining loop starts after them.
std::string last_path_pieces(std::string_view path) {
    std::array<std::string_view, kLocationPieces> pieces{};
    std::size_t found = 0;
    core::SplitCursor cursor{path};
    while (found < kLocationPieces) {
        const auto piece = core::rsplit_on_chars_next(cursor, U"/\\");
        if (!piece) {
            break;
        }
        if (!piece->empty()) {
            pieces[kLocationPieces - 1 - found] = *piece;
            ++found;
        }
    }
    std::string joined;
    for (std::size_t i = kLocationPieces - found; i < kLocationPieces; ++i) {
        if (!joined.empty()) {
            joined.push_back('/');
        }
        joined.append(pieces[i]);
    }
    return joined;
}

}  // namespace

std::string clean_record_text(std::string_view text, core::LineFeeds line_feeds,
                              std::size_t limit) {
    std::string out;
    out.reserve(text.size());
    core::push_without_controls(out, text, line_feeds);
    // The cut comes after the cleaning, so the limit applies to the text as stored.
    return core::truncate_chars(out, limit);
}

std::string panic_location_text(const PanicLocation& location,
                                std::optional<std::string_view> home) {
    // Redaction must see the whole path, before the leading pieces are dropped.
    return last_path_pieces(core::redact_user_paths(location.file, home)) + ":" +
           std::to_string(location.line) + ":" + std::to_string(location.column);
}

core::PanicRecord make_panic_record(const PanicHookData& data, const PanicInfo& info,
                                    std::optional<std::string_view> thread_name,
                                    std::string_view backtrace, std::uint64_t time_ms) {
    using core::LineFeeds;
    const std::optional<std::string_view> home = data.home;
    // Redacted at full length, since a cut made first could split a path and leave a part that no
    // longer matches.
    const std::string message =
        core::redact_user_paths(info.message.value_or(kNonStringPayload), home);
    core::PanicRecord record;
    record.version = clean_record_text(data.version, LineFeeds::ToSpace, core::kVersionLimit);
    record.platform = clean_record_text(data.platform, LineFeeds::ToSpace, core::kPlatformLimit);
    record.thread = thread_name && !thread_name->empty()
                        ? clean_record_text(*thread_name, LineFeeds::ToSpace, core::kThreadLimit)
                        : std::string(kUnnamedThread);
    // The limit covers the whole text, with the line and column numbers at its end.
    record.location = clean_record_text(panic_location_text(info.location, home),
                                        LineFeeds::ToSpace, core::kLocationLimit);
    record.message = clean_record_text(message, LineFeeds::Keep, core::kMessageLimit);
    record.backtrace = clean_record_text(core::redact_user_paths(backtrace, home), LineFeeds::Keep,
                                         core::kBacktraceLimit);
    record.time_ms = time_ms;
    return record;
}

std::optional<std::string_view> panic_thread_name(std::string_view name, bool is_main_thread,
                                                  std::string_view default_name) {
    // If the process name is "app", a worker still called "app" gets no name and the main thread
    // becomes "main", while a thread called "run-marker" keeps its name.
    if (!name.empty() && name != default_name) {
        return name;
    }
    if (is_main_thread) {
        return kMainThreadName;
    }
    return std::nullopt;
}

}  // namespace tallowin::desktop
