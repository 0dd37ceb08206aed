#pragma once

#include <filesystem>
#include <vector>

#include "updater/updater_error.hpp"

// What earlier installations left beside the application directory: the directory an update
// moved aside, once the version that replaced it has started, and the staging directories of
// installations that their process's end cut short. They go only under the installation lock
// (install_lock.hpp): while an installation holds it, the staging directory it unpacks into
// and the directory it moves aside are its own, so nothing is removed and the next start
// tries again.
namespace tallowin::desktop::updater {

// The failed removals; none when an installation held the lock.
std::vector<UpdaterError> remove_installation_leftovers(const std::filesystem::path& app_dir);

}  // namespace tallowin::desktop::updater
