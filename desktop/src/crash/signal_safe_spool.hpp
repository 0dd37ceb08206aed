#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Appending a finished line to the panic spool from a signal handler: the same rules as
// append_panic_record (the directory created, nothing added at the size cap, a damaged last
// line ended first, the spool's lock held while writing), with only open, fcntl, stat, fstat,
// pread, write, mkdir and close.
namespace tallowin::desktop {

// Paths prepared before any signal arrives.
struct SignalSafeSpool {
    std::string spool_path;
    // The crash directory and its ancestors, outermost first.
    std::vector<std::string> directories;
};

SignalSafeSpool prepare_signal_safe_spool(const std::filesystem::path& crash_dir);

// Appends `line`, which ends in its line feed. Answers the system's text for a failure, or
// nothing. Async-signal-safe.
std::optional<std::string_view> append_line_signal_safe(const SignalSafeSpool& spool,
                                                        std::string_view line);

}  // namespace tallowin::desktop
