#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "shell_context.hpp"
#include "state.hpp"

// The application's own ways out. Each sets `Shell.CLEAN_EXIT` before it removes this run's
// marker, so the heartbeat never writes the marker again. Main thread.
namespace tallowin::desktop {

// Sets `CLEAN_EXIT` and removes the run marker when this run wrote one (errors are ignored).
void begin_clean_exit(Shell& shell);

// A clean exit that began and will not happen (an update that failed after its download): puts
// this run's marker back, when this run wrote one, with `heartbeat_ms` as its heartbeat, then
// clears `CLEAN_EXIT`, so that an unclean end from now on is recorded. Any thread.
void undo_clean_exit(Shell& shell, std::uint64_t heartbeat_ms);

// The tray's "quit": `begin_clean_exit`, then asks the event loop to end with code 0. When that
// request fails, the platform cleans up and ends the process with code 0, once the keychain
// operations still queued are done or have had their time (`await_keychain_operations`).
void quit_application(const ShellContext& context);

// Exit: the loop is ending, `begin_clean_exit`, then the keychain operations still queued get
// their time to finish (the process ends, or restarts, right after). Reopen: the main window is
// raised, whether it is visible or not. Every other run event changes nothing; an exit request
// is never refused.
void on_run_event(const ShellContext& context, const platform::RunEvent& event);

}  // namespace tallowin::desktop
