#pragma once

#include <expected>
#include <functional>
#include <string>

#include "platform/platform.hpp"
#include "state.hpp"

// The `update_apply` command: installs the update the background check kept and restarts into
// it. Runs as a task on a runtime worker, concurrently with the main thread and the update
// check; it shares only `Shell.pending_update` (taken under its lock) and `CLEAN_EXIT`.
namespace tallowin::desktop {

// The updater facility as the command uses it.
struct UpdateInstaller {
    // Downloads the update's archive, verifies its signature and installs it. Calls
    // `on_download_finished` after the last byte arrived and before verifying. Blocking; called
    // on a runtime worker.
    std::function<platform::Result<>(const AvailableUpdate&,
                                     std::function<void()> on_download_finished)>
        download_and_install;
    // Ends the event loop and starts the installed application (`App::restart`).
    std::function<void(platform::App&)> restart;
};

// Takes the kept update out of `Shell.pending_update` and installs it with `begin_clean_exit` as
// the download-finished step; on success marks the exit clean again and restarts, and the call
// is not answered. Fails with "update: none pending" when no update is kept, or with
// "update: {}" and the installer's text, after a download that had finished undoes its clean
// exit (`undo_clean_exit`: the run marker back, `CLEAN_EXIT` cleared); a quit during a download
// that never finished, or once the process's end has begun, stays clean. A failed update is not
// kept again.
std::expected<void, std::string> update_apply(Shell& shell, platform::App& app,
                                              const UpdateInstaller& installer);

}  // namespace tallowin::desktop
