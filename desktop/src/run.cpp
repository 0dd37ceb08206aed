/*
 * Assembles one run of the shell: the Shell from the environment, then the manifest, the runtime,
 * the callbacks, and last the launcher, which keeps control. The short `run` only supplies the
 * built-in manifest builder to the long one. The Shell, the runtime and the manifest are locals of
 * the long `run` and are passed on by reference, so they must stay declared there, ahead of the
 * callbacks that use them. An unknown executable path does not stop the start; it only switches
 * off the cleanup and the installation of updates.
 */
#include "run.hpp"

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "app_callbacks.hpp"
#include "panic.hpp"
#include "release_update_installer.hpp"
#include "runtime.hpp"
#include "server_choice.hpp"
#include "update_check.hpp"
#include "updater/archive_install.hpp"
#include "updater/elf_identity.hpp"
#include "updater/installation_leftovers.hpp"
#include "updater/restart.hpp"

namespace tallowin::desktop {

namespace {

// One worker is held for good by the update check, which waits there for its sleeps.
constexpr std::size_t kRuntimeWorkers = 3;
// A fifth blocking task waits in the queue until one of these four threads is free.
constexpr std::size_t kRuntimeBlockingThreads = 4;

// The doubled braces are plain characters here, not fmt escapes: the text is handed to
// `spawn_update_check` as it stands.
constexpr const char* kUpdateEndpointTemplate =
    "https://" TALLOWIN_UPDATE_HOST "/tallowin/latest/{{target}}-{{arch}}.json";

// Without the executable's own path there is nothing to replace, and without its machine
// nothing to check an update against: every installation fails before a download starts, so
// `restart` is never reached.
UpdateInstaller unavailable_update_installer(std::string reason) {
    return UpdateInstaller{
        .download_and_install = [reason = std::move(reason)](const AvailableUpdate&,
                                                             const std::function<void()>&)
            -> platform::Result<> { return std::unexpected(platform::Error{reason}); },
        .restart = {},
    };
}

UpdateInstaller update_installer(
    const Shell& shell, const std::expected<std::filesystem::path, std::string>& executable,
    std::string pubkey) {
    if (!executable) {
        return unavailable_update_installer(
            fmt::format("the installed application cannot be found: {}", executable.error()));
    }
    const std::expected<updater::ElfIdentity, std::string> machine =
        updater::running_elf_identity();
    if (!machine) {
        return unavailable_update_installer(
            fmt::format("the running executable's machine cannot be read: {}", machine.error()));
    }
    return release_update_installer(updater::ReleaseInstallerSettings{
        .pubkey = std::move(pubkey),
        .app_dir = executable->parent_path(),
        .machine = *machine,
        .ca_file = std::nullopt,
        .rename = updater::rename_file,
        .swap_gate = shell.swap_gate,
    });
}

// The end of setup: what earlier installations left goes, and the background update check
// begins.
UpdateCheckStarter update_check_starter(
    Shell& shell, const platform::Environment& env, platform::Log& log, Runtime& runtime,
    const std::expected<std::filesystem::path, std::string>& executable, std::string pubkey) {
    // Stays empty unless the executable's directory bears `kAppDirName`, so a binary started from
    // a directory of another name triggers no removal there.
    std::optional<std::filesystem::path> app_dir;
    if (executable && executable->parent_path().filename() == updater::kAppDirName) {
        app_dir = executable->parent_path();
    }
    // The closure runs after this function has returned, so the path and the key are held by
    // value; the references point to objects that `run` keeps while the launcher is running.
    return [&shell, &env, &log, &runtime, app_dir, pubkey = std::move(pubkey)](platform::App& app) {
        if (app_dir) {
            // The removal works on files, so it runs off the calling thread. The update check does
            // not wait for it, and a reported failure costs only a log line.
            runtime.spawn_blocking([&log, app_dir] {
                for (const updater::UpdaterError& failure :
                     updater::remove_installation_leftovers(*app_dir)) {
                    log.line(failure.text);
                }
            });
        }
        spawn_update_check(ShellContext{app, shell, env, log, runtime}, kUpdateEndpointTemplate,
                           pubkey, built_in_update_check_seams(runtime));
    };
}

}  // namespace

int run(platform::Launcher& launcher, const platform::Environment& env, platform::Log& log) {
    return run(launcher, env, log, manifest::build_hosting_manifest);
}

int run(platform::Launcher& launcher, const platform::Environment& env, platform::Log& log,
        const LaunchManifestBuilder& build_manifest) {
    Shell shell = build_shell(env, std::chrono::steady_clock::now);
    // A view into `shell.config`, not a copy; it stays empty when the server address was refused,
    // and the builder must cope with that.
    std::optional<std::string_view> server_origin;
    if (shell.config) {
        server_origin = shell.config->origin;
    }
    std::expected<manifest::HostingManifest, ContextThreadError> manifest =
        build_manifest_on_context_thread(
            [&build_manifest, server_origin] { return build_manifest(server_origin); });
    if (!manifest) {
        if (manifest.error().kind == ContextThreadError::Kind::ThreadNotStarted) {
            panic(fmt::format("failed to start the context-creation thread: {}",
                              manifest.error().detail));
        }
        log.line(fmt::format("the generated application context panicked during creation: {}",
                             manifest.error().detail));
        return kContextFailureExitCode;
    }
    // Started only once the manifest exists, so the early return above has no threads to join.
    Runtime runtime(kRuntimeWorkers, kRuntimeBlockingThreads);
    const std::expected<std::filesystem::path, std::string> executable =
        updater::running_executable();
    const std::string& pubkey = manifest->services.updater.pubkey;
    platform::AppCallbacks callbacks =
        make_app_callbacks(shell, env, log, runtime, *manifest,
                           update_check_starter(shell, env, log, runtime, executable, pubkey),
                           update_installer(shell, executable, pubkey));
    // Coming back from this call is the error case, hence the panic and no exit code to return.
    const platform::Error error = launcher.run(*manifest, std::move(callbacks));
    panic(fmt::format("error while building the tallowin shell: {}", error.text));
}

}  // namespace tallowin::desktop
