#pragma once

#include "update_apply.hpp"
#include "updater/release_installer.hpp"

namespace tallowin::desktop {

// The `update_apply` installer on the updater facility: downloads, verifies and installs with
// `settings`, reports the facility's error text, and restarts through `App::restart`.
UpdateInstaller release_update_installer(updater::ReleaseInstallerSettings settings);

}  // namespace tallowin::desktop
