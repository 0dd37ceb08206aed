/*
 * Runs two removals in turn while holding the installation lock, which is released when the
 * function returns. A failure of the first is recorded and does not keep the second from running.
 */
#include "updater/installation_leftovers.hpp"

#include "updater/archive_install.hpp"
#include "updater/install_lock.hpp"

namespace tallowin::desktop::updater {

std::vector<UpdaterError> remove_installation_leftovers(const std::filesystem::path& app_dir) {
    const UpdaterResult<InstallLock> lock = InstallLock::take(app_dir);
    if (!lock) {
        return {};
    }
    std::vector<UpdaterError> failures;
    for (const auto& remove : {remove_previous_app_dir, remove_staging_leftovers}) {
        if (UpdaterResult<> removed = remove(app_dir); !removed) {
            failures.push_back(std::move(removed.error()));
        }
    }
    return failures;
}

}  // namespace tallowin::desktop::updater
