#include "run.hpp"

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <utility>

#include <fmt/format.h>

#include "app_callbacks.hpp"
#include "panic.hpp"
#include "runtime.hpp"
#include "server_choice.hpp"

namespace tallowin::desktop {

namespace {

constexpr std::size_t kRuntimeWorkers = 2;
constexpr std::size_t kRuntimeBlockingThreads = 4;

// This build has no updater facility yet: every installation fails before a download starts,
// so `restart` is never reached.
UpdateInstaller unavailable_update_installer() {
    return UpdateInstaller{
        .download_and_install = [](const AvailableUpdate&,
                                   std::function<void()>) -> platform::Result<> {
            return std::unexpected(platform::Error{"updates are not available in this build"});
        },
        .restart = {},
    };
}

}  // namespace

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
    Runtime runtime(kRuntimeWorkers, kRuntimeBlockingThreads);
    // The background update check is not part of this build yet: its seam stays empty.
    platform::AppCallbacks callbacks = make_app_callbacks(shell, env, log, runtime, *manifest,
                                                          UpdateCheckStarter([](platform::App&) {}),
                                                          unavailable_update_installer());
    const platform::Error error = launcher.run(*manifest, std::move(callbacks));
    panic(fmt::format("error while building the tallowin shell: {}", error.text));
}

}  // namespace tallowin::desktop
