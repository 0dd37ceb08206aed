#pragma once

// This test program replaces the process's malloc, calloc, realloc, free and
// pthread_mutex_lock with versions that pass the call on until a test forbids them; from then
// on the first such call ends the process at once with its own status. For code that must do
// neither, such as a signal handler.
namespace tallowin::desktop::testing {

inline constexpr int kAllocatedStatus = 86;
inline constexpr int kLockedStatus = 87;

// For the rest of the process, any allocation ends it with kAllocatedStatus and any lock of a
// mutex with kLockedStatus (`_exit`). Async-signal-safe.
void forbid_allocation_and_locks();

}  // namespace tallowin::desktop::testing
