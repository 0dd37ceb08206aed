#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "replies.hpp"
#include "state.hpp"
#include "tallowin/core/crash_files.hpp"

// The `crash_take` command: hands the panic spool's records to the page once and deletes the
// spool. Main thread. The panic hook may append to the spool from any thread at the same time:
// the spool is first renamed out of the writer's way (see kTakingSpoolFileName), then read
// under its lock (core::open_locked_spool), so a writer that opened it before the rename has
// finished, or writes to a new spool instead.
namespace tallowin::desktop {

// A spool larger than this is not read, only deleted.
inline constexpr std::uintmax_t kMaxSpoolReadBytes = 262144;
// The newest records handed over, after repeats are dropped.
inline constexpr std::size_t kMaxCrashRecords = 5;
// The spool's name while it is being taken. A record the hook appends after the rename goes
// into a new spool and waits for the next take instead of being deleted unread. One left
// behind by a take that did not finish is handed over by the next take.
inline constexpr std::string_view kTakingSpoolFileName = "panic.spool.taking";

inline constexpr std::string_view kUncleanExitName = "UncleanExit";
inline constexpr std::string_view kNativePanicName = "NativePanic";

// The distinct, newest well-formed records of the spool in file order, after the line
// "native panic reports handed to the page: {}". Without a crash directory: nothing, and no
// line. An unreadable or oversized spool counts as empty; the spool is removed in every case.
// `on_wait` hears when the take finds a writer holding the spool's lock.
std::vector<CrashRecord> crash_take(const Shell& shell, platform::Log& log,
                                    core::SpoolLockWait on_wait = {});

}  // namespace tallowin::desktop
