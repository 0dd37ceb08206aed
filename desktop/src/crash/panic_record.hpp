#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/text_cleanup.hpp"

// The spool record of a native panic: which value goes into which field, cleaned and cut to
// the field limits. Pure functions, safe on any thread; they allocate, so the fatal-signal
// path uses the fixed-buffer writer of signal_record.hpp instead.
namespace tallowin::desktop {

// What the panic hook keeps from its installation for every later panic.
struct PanicHookData {
    std::filesystem::path crash_dir;
    std::string version;
    std::string platform;
    // Hidden from the texts of a record; absent when no usable home directory was found.
    std::optional<std::string> home;
};

struct PanicLocation {
    std::string_view file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

// The location recorded for a panic whose origin is not known (an uncaught exception).
inline constexpr PanicLocation kUnknownPanicLocation{"unknown", 0, 0};

// The message recorded for a payload that is not a text.
inline constexpr std::string_view kNonStringPayload = "<non-string panic payload>";

// The thread recorded for a thread without a name.
inline constexpr std::string_view kUnnamedThread = "<unnamed>";

// One panic as the hook sees it; the views need only last for the call they are passed to.
struct PanicInfo {
    // The payload's text; nothing when the payload is not a text.
    std::optional<std::string_view> message;
    PanicLocation location;
};

// `text` with its control characters cleaned by `push_without_controls`, then cut to `limit`
// characters: the treatment of every text field of a record.
std::string clean_record_text(std::string_view text, core::LineFeeds line_feeds, std::size_t limit);

// The file path redacted, split at '/' and '\', empty pieces dropped, its last three pieces
// joined with '/', then ":{line}:{column}".
std::string panic_location_text(const PanicLocation& location,
                                std::optional<std::string_view> home);

// The record of one panic. `thread_name` is the name chosen by `panic_thread_name`, nothing for
// a thread without one; `backtrace` is the captured backtrace as text.
core::PanicRecord make_panic_record(const PanicHookData& data, const PanicInfo& info,
                                    std::optional<std::string_view> thread_name,
                                    std::string_view backtrace, std::uint64_t time_ms);

// The name a panic reports for a thread whose kernel name is `name`: a thread keeps the name it
// was given; one that still has `default_name` (the name every thread inherits from the
// process) or an empty name has none, except the main thread, which is "main". Allocation-free
// and async-signal-safe; the result views into `name` or a literal.
std::optional<std::string_view> panic_thread_name(std::string_view name, bool is_main_thread,
                                                  std::string_view default_name);

}  // namespace tallowin::desktop
