#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "context_thread.hpp"
#include "platform/platform.hpp"

// The desktop shell's entry point, called by the executable on its main thread.
namespace tallowin::desktop {

// The exit code when the hosting manifest cannot be built.
inline constexpr int kContextFailureExitCode = 101;

// Builds the hosting manifest for the launch's chat server (none when its address was refused).
using LaunchManifestBuilder = std::function<std::expected<manifest::HostingManifest, std::string>(
    std::optional<std::string_view> server_origin)>;

// Chooses the server, builds the Shell, builds the hosting manifest for its server on the
// context-creation thread and hands the main thread to the launcher's event loop, with the
// built-in manifest.
// Returns kContextFailureExitCode, after one line on the log, when the manifest cannot be
// built; otherwise it does not return: the process ends with the event loop (a second launch
// ends inside the launcher with code 0), and a launcher error stops it with a panic.
int run(platform::Launcher& launcher, const platform::Environment& env, platform::Log& log);

// As above, with the manifest from `build_manifest`.
int run(platform::Launcher& launcher, const platform::Environment& env, platform::Log& log,
        const LaunchManifestBuilder& build_manifest);

}  // namespace tallowin::desktop
