#pragma once

#include "manifest/hosting_manifest.hpp"
#include "platform/platform.hpp"
#include "setup.hpp"
#include "state.hpp"

namespace tallowin::desktop {

// What start-up registers with the launcher: `setup`, `on_run_event` and
// `on_second_instance`, each working on the one Shell. The Shell, the environment, the log and
// the manifest must outlive the application, as start-up's own do.
platform::AppCallbacks make_app_callbacks(Shell& shell, const platform::Environment& env,
                                          platform::Log& log,
                                          const manifest::HostingManifest& manifest,
                                          UpdateCheckStarter start_update_check);

}  // namespace tallowin::desktop
