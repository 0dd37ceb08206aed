#pragma once

#include <chrono>
#include <cstdint>

#include "platform/platform.hpp"
#include "shell_context.hpp"
#include "state.hpp"

// The application's own ways out. Each sets `Shell.CLEAN_EXIT` before it removes this run's
// marker, so the heartbeat never writes the marker again. Main thread.
namespace tallowin::desktop {

// How long the process's end waits for an update's swap under way.
inline constexpr std::chrono::milliseconds kSwapEndWait{std::chrono::seconds(5)};

// Sets `CLEAN_EXIT` and removes the run marker when this run wrote one (errors are ignored).
// `on_wait` hears when it must wait for `Shell.marker_lock` (a heartbeat's rewrite holds it).
// Any thread.
void begin_clean_exit(Shell& shell, const LockWait& on_wait = {});

// The process's own end begins (a quit, the loop's end): `begin_clean_exit`, and from now on
// `undo_clean_exit` leaves the exit clean.
void begin_process_end(Shell& shell);

// A clean exit that began and will not happen (an update that failed after its download): puts
// this run's marker back, when this run wrote one, with `heartbeat_ms` as its heartbeat, then
// clears `CLEAN_EXIT`, so that an unclean end from now on is recorded. Nothing once the
// process's end has begun. Any thread.
void undo_clean_exit(Shell& shell, std::uint64_t heartbeat_ms);

// What the process's end waits for, each for a bounded time, so that it leaves nothing half
// done: no update's swap begins any more and one under way finishes (`kSwapEndWait`), then the
// keychain operations still queued are done (`await_keychain_operations`).
void await_work_before_end(Shell& shell);

// The tray's "quit": `begin_process_end`, then asks the event loop to end with code 0. When
// that request fails, the platform cleans up and ends the process with code 0, once
// `await_work_before_end` returned.
void quit_application(const ShellContext& context);

// Exit: the loop is ending, `begin_process_end`, then `await_work_before_end` (the process
// ends, or restarts, right after). Reopen: the main window is raised, whether it is visible or
// not. Every other run event changes nothing; an exit request is never refused.
void on_run_event(const ShellContext& context, const platform::RunEvent& event);

}  // namespace tallowin::desktop
