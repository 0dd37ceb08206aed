#include "exits.hpp"

#include "main_window.hpp"
#include "tallowin/core/crash.hpp"

namespace tallowin::desktop {

void begin_clean_exit(Shell& shell) {
    shell.CLEAN_EXIT.store(true, std::memory_order_seq_cst);
    if (const std::optional<std::filesystem::path> dir = shell.marker_dir.get()) {
        core::remove_run_marker(*dir);
    }
}

void quit_application(const ShellContext& context) {
    begin_clean_exit(context.shell);
    if (!context.app.request_exit(0)) {
        context.app.cleanup_and_exit(0);
    }
}

void on_run_event(const ShellContext& context, const platform::RunEvent& event) {
    switch (event.kind) {
        case platform::RunEventKind::Exit:
            begin_clean_exit(context.shell);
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
