#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/run_marker_line.hpp"

// The crash directory's two files: the panic spool "panic.spool" (one line per native panic or
// unclean exit, appended to) and the run marker "running.marker" (one line that exists while
// the application runs). The writers keep no state and may run on any thread, including a
// panicking one: each builds its whole line first and hands it to one write-all.
namespace tallowin::core {

// A spool of this size or more receives no further record.
inline constexpr std::uintmax_t kSpoolCapBytes = 65536;

inline constexpr std::string_view kSpoolFileName = "panic.spool";
inline constexpr std::string_view kRunMarkerFileName = "running.marker";
// The marker is written under its name filled into this template, then renamed into place.
inline constexpr std::string_view kTempFileTemplate = "{}.tmp";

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
// Told when the spool's lock is held by the other side, just before waiting for it: a seam
// through which a test acts while a writer or the take is held up. `notice` runs on the
// waiting thread, so it must be async-signal-safe where the waiter is.
struct SpoolLockWait {
    void (*notice)(void* context) = nullptr;
    void* context = nullptr;
};

// Opens the spool at `path` for appending, creating it, and waits for the lock; a spool that a
// take moved aside or removed meanwhile is let go and opened afresh. A file that cannot be
// locked is used unlocked. The descriptor, or -1 with errno set. Async-signal-safe.
int open_locked_spool(const char* path, SpoolLockWait on_wait = {});

// Waits for the take's share of the lock on `fd`, which is open for reading. False when the
// file cannot be locked. Async-signal-safe.
bool lock_spool_for_reading(int fd, SpoolLockWait on_wait = {});

// Writes dir/"running.marker" through a temporary file in the same directory and a rename,
// so a visible marker is always whole. Every failure is swallowed; a failed write keeps the
// old marker and leaves the temporary file behind.
void write_run_marker(const std::filesystem::path& dir, const RunMarker& marker);

// Deletes dir/"running.marker"; any error is ignored.
void remove_run_marker(const std::filesystem::path& dir);

}  // namespace tallowin::core

template <>
struct std::is_error_code_enum<tallowin::core::CrashWriteError> : std::true_type {};
