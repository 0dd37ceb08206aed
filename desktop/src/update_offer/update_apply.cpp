/*
 * Installs the pending update and restarts, marking the exit clean once the download ends and
 * withdrawing that mark if the installation then fails.
 */
#include "update_apply.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "exits.hpp"
#include "now_ms.hpp"

namespace tallowin::desktop {

std::expected<void, std::string> update_apply(Shell& shell, platform::App& app,
                                              const UpdateInstaller& installer) {
    // Taking the update out under the lock lets only one of two overlapping calls install it. It
    // is not put back on failure, so a retry finds none pending until one is stored again.
    const std::optional<AvailableUpdate> update = shell.pending_update.with(
        [](std::optional<AvailableUpdate>& kept) { return std::exchange(kept, std::nullopt); });
    if (!update) {
        return std::unexpected(std::string("update: none pending"));
    }
    bool downloaded = false;
    const platform::Result<> installed =
        installer.download_and_install(*update, [&shell, &downloaded] {
            begin_clean_exit(shell);
            downloaded = true;
        });
    if (!installed) {
        // Before the download's end the exit was never marked clean here: a quit meanwhile
        // marked it, and that stands.
        if (downloaded) {
            undo_clean_exit(shell, now_ms());
        }
        return std::unexpected(fmt::format("update: {}", installed.error().text));
    }
    // Also covers an installer that succeeds without calling the callback.
    begin_clean_exit(shell);
    installer.restart(app);
    return {};
}

}  // namespace tallowin::desktop
