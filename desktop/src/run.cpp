#include "run.hpp"

#include <chrono>

#include <fmt/format.h>

#include "app_callbacks.hpp"
#include "panic.hpp"
#include "server_choice.hpp"

namespace tallowin::desktop {

int run(platform::Launcher& launcher, const platform::Environment& env, platform::Log& log) {
    return run(launcher, env, log, manifest::build_hosting_manifest);
}

int run(platform::Launcher& launcher, const platform::Environment& env, platform::Log& log,
        const ManifestBuilder& build_manifest) {
    Shell shell = build_shell(env, std::chrono::steady_clock::now);
    std::expected<manifest::HostingManifest, ContextThreadError> manifest =
        build_manifest_on_context_thread(build_manifest);
    if (!manifest) {
        if (manifest.error().kind == ContextThreadError::Kind::ThreadNotStarted) {
            panic(fmt::format("failed to start the context-creation thread: {}",
                              manifest.error().detail));
        }
        log.line(fmt::format("the generated application context panicked during creation: {}",
                             manifest.error().detail));
        return kContextFailureExitCode;
    }
    // The background update check is not part of this build yet: its seam stays empty.
    const platform::Error error = launcher.run(
        *manifest, make_app_callbacks(shell, env, log, *manifest, [](platform::App&) {}));
    panic(fmt::format("error while building the tallowin shell: {}", error.text));
}

}  // namespace tallowin::desktop
