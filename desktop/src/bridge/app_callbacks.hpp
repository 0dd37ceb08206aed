#pragma once

#include "manifest/hosting_manifest.hpp"
#include "platform/platform.hpp"
#include "runtime.hpp"
#include "setup.hpp"
#include "state.hpp"
#include "update_apply.hpp"

namespace tallowin::desktop {

// What start-up registers with the launcher: `setup`, `on_run_event`, `on_second_instance` and
// the page commands' `invoke_handler`, each working on the one Shell. The Shell, the
// environment, the log, the runtime and the manifest must outlive the application, as
// start-up's own do; the callbacks keep the installer.
platform::AppCallbacks make_app_callbacks(Shell& shell, const platform::Environment& env,
                                          platform::Log& log, Runtime& runtime,
                                          const manifest::HostingManifest& manifest,
                                          UpdateCheckStarter start_update_check,
                                          UpdateInstaller installer);

}  // namespace tallowin::desktop
