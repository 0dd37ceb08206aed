#pragma once

#include "panic_record.hpp"

// The process's panic hook. A panic is an uncaught exception or any other way into
// std::terminate, a call of `panic`, or one of the fatal signals SIGSEGV, SIGBUS, SIGILL, SIGFPE
// and SIGABRT. The hook appends one record to the crash directory's spool, then hands over to
// what was installed before it (the previous terminate handler; the signal's previous
// disposition, re-raised when that is the default action), so the process ends as it would
// have without the hook.
//
// Threads: `install_panic_hook` is called once, on the main thread, during setup. The hook runs
// on whichever thread panics, several at once if need be. The terminate handler and the signal
// dispositions are process-wide, so the hook's data sits behind one process-wide pointer: a
// second installation replaces the data and still hands over to what was there before the
// first. Its data is never freed, since a panic may read it at any moment.
//
// The signal path is async-signal-safe: everything is prepared at installation, the frames
// come from the signal's context and the frame pointers (signal_frames.hpp), never from the
// unwinder, and the record is built in a fixed buffer and written with open/write/close. The
// installing thread gets an alternate signal stack; other threads get one only when they make it
// themselves (AlternateSignalStack), so a stack overflow on a thread without one is not recorded.
namespace tallowin::desktop {

void install_panic_hook(PanicHookData data);

// Records a panic of the calling thread with the installed hook, with a backtrace captured now;
// nothing when no hook is installed. A thread records at most one panic, so the abort that
// ends a recorded panic is not recorded a second time.
void record_panic(const PanicInfo& info);

}  // namespace tallowin::desktop
