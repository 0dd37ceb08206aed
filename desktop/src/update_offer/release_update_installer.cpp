/*
 * Adapts the updater's ReleaseInstaller to the UpdateInstaller callbacks, turning its error into a
 * platform error.
 */
#include "release_update_installer.hpp"

#include <memory>
#include <span>
#include <utility>

namespace tallowin::desktop {

UpdateInstaller release_update_installer(updater::ReleaseInstallerSettings settings) {
    // Held by shared_ptr so that copies of the callback use one installer, which lives as long as
    // the last of them.
    auto installer = std::make_shared<const updater::ReleaseInstaller>(std::move(settings));
    return UpdateInstaller{
        .download_and_install =
            [installer](const AvailableUpdate& update,
                        const std::function<void()>& on_download_finished) -> platform::Result<> {
            // Download progress is dropped; only the end of the download is passed on.
            const updater::UpdaterResult<> installed = installer->download_and_install(
                update, [](std::span<const std::uint8_t>) {}, on_download_finished);
            if (!installed) {
                return std::unexpected(platform::Error{installed.error().text});
            }
            return {};
        },
        .restart = [](platform::App& app) { app.restart(); },
    };
}

}  // namespace tallowin::desktop
