#include "platform/linux/linux_launcher.hpp"

#include <fmt/format.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "panic.hpp"
#include "platform/linux/desktop_services.hpp"
#include "platform/linux/instance_client.hpp"
#include "platform/linux/instance_dir.hpp"
#include "platform/linux/instance_lock.hpp"
#include "platform/linux/instance_server.hpp"
#include "platform/linux/launch_args.hpp"
#include "platform/linux/linux_app.hpp"
#include "process_end.hpp"
#include "updater/restart.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

// What the main loop's callbacks share; it lives on `run`'s stack, which the process never
// leaves.
struct RunContext {
    LinuxApp& app;
    platform::AppCallbacks& callbacks;
};

std::filesystem::path runtime_dir(const platform::Environment& env) {
    const auto dir = env.get("XDG_RUNTIME_DIR");
    if (dir && !dir->empty() && dir->front() == '/') {
        return *dir;
    }
    // Without a runtime directory, the user's cache directory (which may not exist yet).
    const char* cache = g_get_user_cache_dir();
    g_mkdir_with_parents(cache, 0700);
    return cache;
}

// The lock when this launch is the running instance. When another instance holds it, this
// launch hands itself over and the process ends; an instance that is starting or ending is
// waited for, and this launch becomes the running instance once an ending one has gone. When
// the guard cannot be set up at all, the launch runs without it.
std::optional<InstanceLock> claim_instance(const InstancePaths& paths,
                                           const std::vector<std::string>& args,
                                           platform::Log& log) {
    if (auto ready = prepare_private_dir(paths.dir); !ready) {
        log.line(fmt::format("single instance unavailable: {}", ready.error().text));
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    auto claimed = claim_or_hand_over(paths, encode_handover({cwd.string(), args}), kClaimDeadline);
    if (!claimed) {
        if (claimed.error().kind == ClaimError::Kind::Unavailable) {
            log.line(fmt::format("single instance unavailable: {}", claimed.error().text));
            return std::nullopt;
        }
        log.line(fmt::format("another instance is running but did not take this launch: {}",
                             claimed.error().text));
        end_process(1);
    }
    if (!*claimed) {
        end_process(0);
    }
    return std::move(*claimed);
}

// Makes this executable the handler of the application's links, off the main thread: it
// writes files and runs the desktop's tools. `environment` must outlive the thread.
void register_url_scheme_in_background(platform::Log& log, const LaunchEnvironment& environment) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        log.line(fmt::format("url scheme not registered: {}", error.message()));
        return;
    }
    std::thread([&log, &environment, executable = std::move(executable)] {
        if (auto registered = register_url_scheme(executable, environment); !registered) {
            log.line(fmt::format("url scheme not registered: {}", registered.error().text));
        }
    }).detach();
}

void deliver_run_event(RunContext& run, platform::RunEventKind kind, int exit_code = 0) {
    if (run.callbacks.on_run_event) {
        run.callbacks.on_run_event(run.app, {kind, exit_code});
    }
}

// A launch handed over while this run is ending would be lost with it: it is left to try again
// and become the next running instance.
bool take_handover(RunContext& run, const Handover& handover) {
    if (run.app.exit_requested()) {
        return false;
    }
    if (run.callbacks.on_second_instance) {
        run.callbacks.on_second_instance(run.app, handover.args, handover.cwd);
    }
    deliver_run_event(run, platform::RunEventKind::Reopen);
    const auto links = deep_link_args(handover.args);
    if (!links.empty()) {
        const std::string payload =
            nlohmann::json(links).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
        run.app.notify_listeners(kDeepLinkEvent, payload);
    }
    return true;
}

// After an update: the executable at the path this launch started from, now the installed
// version, with the same arguments but its links (they were delivered to this run), in the
// launch environment. The lock and the socket are released by then, and the descriptors that
// remain are closed on exec.
void restart_executable(const std::expected<std::filesystem::path, std::string>& executable,
                        const std::vector<std::string>& args, const LaunchEnvironment& environment,
                        platform::Log& log) {
    if (!executable) {
        log.line(fmt::format("restart failed: {}", executable.error()));
        return;
    }
    log.line(fmt::format("restart failed: {}",
                         updater::exec_application(*executable, args_without_deep_links(args),
                                                   environment.entries())));
}

gboolean run_setup(gpointer data) {
    auto& run = *static_cast<RunContext*>(data);
    if (run.callbacks.setup) {
        if (auto done = run.callbacks.setup(run.app); !done) {
            panic(done.error().text);
        }
    }
    deliver_run_event(run, platform::RunEventKind::Ready);
    return G_SOURCE_REMOVE;
}

gboolean quit_requested(gpointer data) {
    auto& run = *static_cast<RunContext*>(data);
    deliver_run_event(run, platform::RunEventKind::ExitRequested);
    run.app.request_exit(0);
    return G_SOURCE_CONTINUE;
}

}  // namespace

LinuxLauncher::LinuxLauncher(std::vector<std::string> args, const platform::Environment& env,
                             platform::Log& log, LaunchEnvironment launch_environment)
    : args_(std::move(args)),
      env_(env),
      launch_environment_(std::move(launch_environment)),
      log_(log) {}

platform::Error LinuxLauncher::run(const manifest::HostingManifest& manifest,
                                   platform::AppCallbacks callbacks) {
    const std::string& identifier = manifest.package.identifier;
    // The program name is the window's class, which desktops match with the .desktop file.
    g_set_prgname(identifier.c_str());
    // Taken now: an update later moves the running executable's directory aside.
    const auto executable = updater::running_executable();
    const InstancePaths paths = instance_paths(runtime_dir(env_), identifier);
    std::optional<InstanceLock> lock = claim_instance(paths, args_, log_);
    if (callbacks.on_instance_claimed) {
        callbacks.on_instance_claimed(keychain_, fonts_, xdg_app_data_dir(identifier));
    }

    if (!gtk_init_check(nullptr, nullptr)) {
        return platform::Error{"cannot open the display"};
    }
    g_set_application_name(manifest.package.product_name.c_str());
    auto app =
        LinuxApp::create(manifest, args_, log_, callbacks.invoke_handler, launch_environment_);
    if (!app) {
        return app.error();
    }
    RunContext run{**app, callbacks};

    std::unique_ptr<InstanceServer> server;
    if (lock) {
        auto listening = InstanceServer::create(
            *lock, paths.socket, log_,
            [&run](const Handover& handover) { return take_handover(run, handover); });
        if (listening) {
            server = std::move(*listening);
        } else {
            log_.line(fmt::format("single instance unavailable: {}", listening.error().text));
        }
    }
    register_url_scheme_in_background(log_, launch_environment_);

    g_idle_add(run_setup, &run);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        g_unix_signal_add(signal, quit_requested, &run);
    }
    const int code = run.app.run_loop();
    // The exit may wait a while for the shell's work: later launches meanwhile wait for the lock,
    // which goes with the process (or its image, on a restart), instead of handing themselves to
    // a run that is ending.
    server.reset();
    deliver_run_event(run, platform::RunEventKind::Exit, code);
    if (run.app.restart_requested()) {
        restart_executable(executable, args_, launch_environment_, log_);
    }
    end_process(code);
}

}  // namespace tallowin::desktop::linux_platform
