#include "exits.hpp"

#include "main_window.hpp"
#include "secret_store.hpp"
#include "tallowin/core/crash.hpp"

namespace tallowin::desktop {

void begin_clean_exit(Shell& shell) {
    const std::lock_guard lock(shell.marker_lock);
    shell.CLEAN_EXIT.store(true, std::memory_order_seq_cst);
    if (const std::optional<std::filesystem::path> dir = shell.marker_dir.get()) {
        core::remove_run_marker(*dir);
    }
}

void undo_clean_exit(Shell& shell, std::uint64_t heartbeat_ms) {
    const std::optional<std::filesystem::path> dir = shell.marker_dir.get();
    std::optional<core::RunMarker> marker = shell.run_marker.get();
    const std::lock_guard lock(shell.marker_lock);
    if (dir && marker) {
        marker->heartbeat_ms = heartbeat_ms;
        core::write_run_marker(*dir, *marker);
    }
    shell.CLEAN_EXIT.store(false, std::memory_order_seq_cst);
}

void quit_application(const ShellContext& context) {
    begin_clean_exit(context.shell);
    if (!context.app.request_exit(0)) {
        await_keychain_operations(*context.shell.secrets);
        context.app.cleanup_and_exit(0);
    }
}

void on_run_event(const ShellContext& context, const platform::RunEvent& event) {
    switch (event.kind) {
        case platform::RunEventKind::Exit:
            begin_clean_exit(context.shell);
            await_keychain_operations(*context.shell.secrets);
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
