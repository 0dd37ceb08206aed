// A stand-in for the shell over the real Linux launcher, for the tests of start-up, single
// instance, deep links and exits. It logs what the platform delivers, one line per event:
//   "probe: launch urls [...]", "probe: page loaded", "probe: run event <kind> <code>",
//   "probe: second instance args=[...] cwd=<dir>", "probe: deep link <payload>",
//   "probe: stored <value>".
// PROBE_STORE=<value> writes the value to the page's localStorage, then exits with code 0;
// PROBE_READ=1 logs the stored value, then exits; PROBE_SETUP_FAILS=1 makes setup fail.
// PROBE_BUSY_THREAD=1 keeps a thread busy until the process ends ("probe: busy thread running")
// and has the process's exit handlers log "probe: exit handlers ran" should they run.
// PROBE_RESTART=<file>: once the page has loaded, and only while <file> does not exist, creates
// it and restarts the application as an update does ("probe: restarting"). Like the executable,
// the probe prepares software painting first, after logging the variables it inherited:
// "probe: inherited GDK_GL=<value>" and "... WEBKIT_DISABLE_DMABUF_RENDERER=<value>" ("<unset>"),
// and then logs them as it runs with them: "probe: running with GDK_GL=<value>" and so on.
// PROBE_DRM_DEVICES=<dir> looks for the GPU's render nodes there instead of /dev/dri, so a test
// can have the process paint without a GPU on any machine.
#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "manifest/hosting_manifest.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/launch_args.hpp"
#include "platform/linux/linux_app.hpp"
#include "platform/linux/linux_launcher.hpp"
#include "platform/linux/process_environment.hpp"
#include "platform/linux/software_painting.hpp"
#include "platform/linux/stderr_log.hpp"

namespace {

using namespace tallowin::desktop;
using linux_platform::LinuxApp;

const char* kind_name(platform::RunEventKind kind) {
    switch (kind) {
        case platform::RunEventKind::Ready:
            return "ready";
        case platform::RunEventKind::Exit:
            return "exit";
        case platform::RunEventKind::ExitRequested:
            return "exit-requested";
        case platform::RunEventKind::Reopen:
            return "reopen";
        case platform::RunEventKind::Other:
            break;
    }
    return "other";
}

struct Probe {
    platform::Log& log;
    const platform::Environment& env;
    const manifest::HostingManifest& manifest;
    LinuxApp* app = nullptr;
};

// Runs `script` in the main page and logs its string result under `label`, then exits.
void evaluate_and_exit(Probe& probe, const std::string& script, const char* label) {
    struct Request {
        Probe* probe;
        std::string label;
    };
    webkit_web_view_evaluate_javascript(
        probe.app->linux_main_window()->webview(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Request> request(static_cast<Request*>(data));
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            std::string text = "<error>";
            if (value != nullptr) {
                linux_platform::GCharPtr string(jsc_value_to_string(value));
                text = string.get();
                g_object_unref(value);
            }
            request->probe->log.line(fmt::format("probe: {} {}", request->label, text));
            request->probe->app->request_exit(0);
        },
        new Request{&probe, label});
}

void on_page_loaded(Probe& probe) {
    probe.log.line("probe: page loaded");
    if (const auto value = probe.env.get("PROBE_STORE")) {
        evaluate_and_exit(
            probe,
            fmt::format("localStorage.setItem('probe', {}); 'done'", nlohmann::json(*value).dump()),
            "store");
    } else if (probe.env.get("PROBE_READ")) {
        evaluate_and_exit(probe, "String(localStorage.getItem('probe'))", "stored");
    } else if (const auto marker = probe.env.get("PROBE_RESTART");
               marker && !std::filesystem::exists(*marker)) {
        std::ofstream(*marker) << "restarted\n";
        probe.log.line("probe: restarting");
        probe.app->restart();
    }
}

platform::Result<> setup(Probe& probe, platform::App& app) {
    probe.app = &dynamic_cast<LinuxApp&>(app);
    if (probe.env.get("PROBE_SETUP_FAILS")) {
        return std::unexpected(platform::Error{"probe setup failed on purpose"});
    }
    probe.log.line(
        fmt::format("probe: launch urls {}", nlohmann::json(app.launch_urls().value()).dump()));
    app.listen(linux_platform::kDeepLinkEvent, [&probe](std::string_view payload) {
        probe.log.line(fmt::format("probe: deep link {}", payload));
    });

    platform::WebviewHandlers handlers;
    handlers.on_navigation = [](std::string_view url, platform::NavigationFrame, std::string_view) {
        return url.starts_with("tallowin-app://localhost/");
    };
    handlers.on_page_load = [&probe](platform::PageLoadEvent event) {
        if (event == platform::PageLoadEvent::Finished) {
            on_page_loaded(probe);
        }
    };
    auto window = app.build_window(probe.manifest.windows.front(), std::move(handlers));
    if (!window) {
        return std::unexpected(window.error());
    }
    (*window)->on_event([window = *window](const platform::WindowEvent& event) {
        if (event.kind == platform::WindowEventKind::CloseRequested) {
            window->hide();
        }
    });
    return {};
}

constexpr std::string_view kExitHandlersRan = "probe: exit handlers ran\n";

// A thread of the application still at work when the process ends, and exit handlers that a
// process ended by `_exit` never runs.
void keep_a_thread_busy(platform::Log& log) {
    const int registered = std::atexit([] {
        static_cast<void>(::write(STDERR_FILENO, kExitHandlersRan.data(), kExitHandlersRan.size()));
    });
    if (registered != 0) {
        log.line("probe: no exit handler registered");
    }
    std::promise<void> running;
    std::future<void> started = running.get_future();
    std::thread([&log, running = std::move(running)]() mutable {
        log.line("probe: busy thread running");
        running.set_value();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }).detach();
    started.wait();
}

}  // namespace

int main(int argc, char** argv) {
    linux_platform::StderrLog log;
    linux_platform::ProcessEnvironment env;
    constexpr std::array<const char*, 2> kPaintingVariables = {"GDK_GL",
                                                               "WEBKIT_DISABLE_DMABUF_RENDERER"};
    for (const char* name : kPaintingVariables) {
        log.line(fmt::format("probe: inherited {}={}", name, env.get(name).value_or("<unset>")));
    }
    linux_platform::LaunchEnvironment launch_environment =
        linux_platform::prepare_software_painting(
            env.get("PROBE_DRM_DEVICES").value_or(linux_platform::kDrmDeviceDir));
    for (const char* name : kPaintingVariables) {
        log.line(fmt::format("probe: running with {}={}", name, env.get(name).value_or("<unset>")));
    }
    if (env.get("PROBE_BUSY_THREAD")) {
        keep_a_thread_busy(log);
    }
    auto manifest = manifest::build_hosting_manifest(std::nullopt);
    if (!manifest) {
        log.line("probe: no manifest: " + manifest.error());
        return 2;
    }
    Probe probe{log, env, *manifest};
    platform::AppCallbacks callbacks;
    callbacks.setup = [&probe](platform::App& app) { return setup(probe, app); };
    callbacks.on_run_event = [&log](platform::App&, const platform::RunEvent& event) {
        log.line(fmt::format("probe: run event {} {}", kind_name(event.kind), event.exit_code));
    };
    callbacks.on_second_instance = [&log](platform::App&, const std::vector<std::string>& args,
                                          const std::string& cwd) {
        log.line(
            fmt::format("probe: second instance args={} cwd={}", nlohmann::json(args).dump(), cwd));
    };
    linux_platform::LinuxLauncher launcher(std::vector<std::string>(argv + 1, argv + argc), env,
                                           log, std::move(launch_environment));
    const platform::Error error = launcher.run(*manifest, std::move(callbacks));
    log.line("probe: launcher failed: " + error.text);
    return 3;
}
