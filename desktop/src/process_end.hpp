#pragma once

// How the shell's process ends once the clean-exit steps are done (the exit flag set, the run
// marker removed, the run-event handlers called). The heartbeat, the runtime's threads and a
// keychain call may still be running then: the static destructors must not run under them, or
// a fault in one would be recorded as a crash of a clean exit. So the process leaves without
// them, after flushing the C streams.
namespace tallowin::desktop {

// Flushes every C stream and ends the process with `code` (`_exit`). Any thread.
[[noreturn]] void end_process(int code);

}  // namespace tallowin::desktop
