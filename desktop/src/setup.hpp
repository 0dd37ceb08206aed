#pragma once

#include <functional>

#include "manifest/hosting_manifest.hpp"
#include "platform/platform.hpp"
#include "shell_context.hpp"

// The application's one-time setup, run by the platform on the main thread once the event loop
// is ready: crash recording, the start line, deep-link intake, the tray, the main window with
// its policies and handlers, and the background update check.
namespace tallowin::desktop {

// Starts the background update check with the application handle; the task runs detached.
using UpdateCheckStarter = std::function<void(platform::App&)>;

// The steps in that order. A failing tray or window build ends setup with its error and the
// later steps do not run. A manifest without a window entry is a build fault: the process
// stops with a panic.
platform::Result<> setup(const ShellContext& context, const manifest::HostingManifest& manifest,
                         const UpdateCheckStarter& start_update_check);

}  // namespace tallowin::desktop
