/*
 * Marks an exit as clean, takes that back, and holds up the end of the process for work under way.
 * The clean flag, the end flag and the marker file change under marker_lock, so these steps cannot
 * interleave. An end that has begun is final, while a mere clean exit can be undone.
 */
#include "exits.hpp"

#include "main_window.hpp"
#include "secret_store.hpp"
#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/run_marker_line.hpp"

namespace tallowin::desktop {

namespace {

// Under `Shell.marker_lock`.
void mark_clean_exit(Shell& shell) {
    shell.CLEAN_EXIT.store(true, std::memory_order_seq_cst);
    if (const std::optional<std::filesystem::path> dir = shell.marker_dir.get()) {
        core::remove_run_marker(*dir);
    }
}

}  // namespace

void begin_clean_exit(Shell& shell, const LockWait& on_wait) {
    const std::unique_lock lock = lock_noting_wait(shell.marker_lock, on_wait);
    mark_clean_exit(shell);
}

void begin_process_end(Shell& shell) {
    const std::lock_guard lock(shell.marker_lock);
    shell.end_begun = true;
    mark_clean_exit(shell);
}

void undo_clean_exit(Shell& shell, std::uint64_t heartbeat_ms) {
    const std::optional<std::filesystem::path> dir = shell.marker_dir.get();
    std::optional<core::RunMarker> marker = shell.run_marker.get();
    const std::lock_guard lock(shell.marker_lock);
    // Tested under the lock: if the end came first its removal of the marker stands, and if this
    // call came first the end removes the marker again.
    if (shell.end_begun) {
        return;
    }
    if (dir && marker) {
        // Changes a local copy; the stored run marker keeps its heartbeat.
        marker->heartbeat_ms = heartbeat_ms;
        core::write_run_marker(*dir, *marker);
    }
    shell.CLEAN_EXIT.store(false, std::memory_order_seq_cst);
}

void await_work_before_end(Shell& shell) {
    // The result is not used: after five seconds the end goes on even if the swap has not
    // finished.
    shell.swap_gate->close(kSwapEndWait);
    await_keychain_operations(*shell.secrets);
}

void quit_application(const ShellContext& context) {
    begin_process_end(context.shell);
    // When the request is accepted, the waiting is left to the Exit event in on_run_event.
    if (!context.app.request_exit(0)) {
        await_work_before_end(context.shell);
        context.app.cleanup_and_exit(0);
    }
}

void on_run_event(const ShellContext& context, const platform::RunEvent& event) {
    switch (event.kind) {
        case platform::RunEventKind::Exit:
            // Repeating this after quit_application does no harm, as it sets the same flags and
            // removes the marker again.
            begin_process_end(context.shell);
            await_work_before_end(context.shell);
            break;
        case platform::RunEventKind::Reopen:
            show_main_window(context.app);
            break;
        case platform::RunEventKind::Ready:
        case platform::RunEventKind::ExitRequested:
        case platform::RunEventKind::Other:
            break;
    }
}

}  // namespace tallowin::desktop
