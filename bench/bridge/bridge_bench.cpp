// Round trips of the command bridge through the real webview: a page of the application's own
// origin calls `badge_set` and `shell_config` 10,000 times each, one after the other, each call
// sent as soon as the previous one's promise settled. The round trip of a call is the time
// between two consecutive calls reaching the shell, on the monotonic clock (the page's own
// clock counts whole milliseconds in this WebKit). Run it under scripts/gui-session.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatcher.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/linux_app.hpp"
#include "platform/linux/process_environment.hpp"
#include "platform/linux/stderr_log.hpp"
#include "runtime.hpp"
#include "state.hpp"
#include "tallowin/core/config.hpp"
#include "test_site.hpp"

namespace {

using namespace tallowin::desktop;
using namespace tallowin::desktop::linux_platform;

// Times commands inside the shell process: the command handler stamps each arriving call into a
// shared `Arrivals`, and `report` turns the gaps between the stamps into a median, a 99th
// percentile and a rate. `main` builds the application on a test site, pumps the main loop until
// the page has loaded, and checks that the bridge object exists before anything is measured.
// `report` then names the command to record and has `run_in_page` execute a generated script,
// whose calls come back through the handler while that function's main loop runs.
constexpr int kCalls = 10000;
constexpr int kWarmUpCalls = 500;
// Applies to each `run_in_page` call separately. The measured run of 10,001 calls therefore fits
// only if a call averages under about 12 ms.
constexpr auto kDeadline = std::chrono::minutes(2);

using Clock = std::chrono::steady_clock;

// When each call of the command being measured reached the shell.
struct Arrivals {
    // The handler compares incoming names with this, so calls of other commands leave no stamp.
    std::string command;
    std::vector<Clock::time_point> times;
};

std::string sequential_calls(std::string_view command, std::string_view args, int calls) {
    // Doubled braces are fmt escapes for literal ones. `args` is pasted in as JavaScript source,
    // so it may use the loop variable `i`: `{count: i % 100}` sends counts 0 to 99 over and over.
    return fmt::format(
        "const shell = window.__TALLOWIN_SHELL__;"
        " for (let i = 0; i < {2}; ++i) {{ await shell.invoke('{0}', {1}); }}"
        " return true;",
        command, args, calls);
}

// Runs `body` as an async function in the page on a main loop of its own, as the application
// runs; the JSON text of its result, or nothing.
std::optional<std::string> run_in_page(WebKitWebView* view, const std::string& body) {
    struct Outcome {
        GMainLoop* loop;
        std::optional<std::string> json;
    } outcome{g_main_loop_new(nullptr, FALSE), std::nullopt};
    // The inner async function lets `body` use `await` and `return`. Stringifying its value gives
    // the caller exact text to compare: `true` arrives as `true`, while a string keeps its quotes,
    // as in `"object"`.
    const std::string script =
        "return (async () => { " + body + " })().then(value => JSON.stringify(value));";
    webkit_web_view_call_async_javascript_function(
        view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto& out = *static_cast<Outcome*>(data);
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, nullptr);
            // A null value means the script failed, for instance through a rejected promise;
            // `json` then stays empty, which no caller's comparison accepts.
            if (value != nullptr) {
                GCharPtr text(jsc_value_to_string(value));
                out.json = text.get();
                g_object_unref(value);
            }
            g_main_loop_quit(out.loop);
        },
        &outcome);
    // Without this timer a promise that never settles would keep the loop running for good. When
    // it fires, the loop ends with `json` still empty.
    const guint guard = g_timeout_add_seconds(
        static_cast<guint>(std::chrono::seconds(kDeadline).count()),
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        outcome.loop);
    g_main_loop_run(outcome.loop);
    g_source_remove(guard);
    g_main_loop_unref(outcome.loop);
    return outcome.json;
}

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

bool report(WebKitWebView* view, Arrivals& arrivals, const std::string& command,
            std::string_view args) {
    // Must come before the warm-up, since the handler starts matching the new name from here on.
    arrivals = {command, {}};
    if (run_in_page(view, sequential_calls(command, args, kWarmUpCalls)) != "true") {
        std::fprintf(stderr, "%s: the warm-up calls did not finish\n", command.c_str());
        return false;
    }
    // Drops the warm-up stamps but keeps the command name. Reserving the space next keeps vector
    // growth out of the timed calls.
    arrivals.times.clear();
    arrivals.times.reserve(kCalls + 1);
    // One call more than measured: the last round trip ends when it arrives.
    if (run_in_page(view, sequential_calls(command, args, kCalls + 1)) != "true") {
        std::fprintf(stderr, "%s: the calls did not finish\n", command.c_str());
        return false;
    }
    std::vector<double> round_trips;
    // Starts at 1 because each gap needs a predecessor: 10,001 stamps give 10,000 round trips.
    for (std::size_t i = 1; i < arrivals.times.size(); ++i) {
        round_trips.push_back(milliseconds(arrivals.times[i] - arrivals.times[i - 1]));
    }
    const double total_ms = milliseconds(arrivals.times.back() - arrivals.times.front());
    std::ranges::sort(round_trips);
    const double median = round_trips[round_trips.size() / 2];
    // Nearest-rank percentile, with the rank rounded up and then made zero-based: for 10,000
    // values, 990,099 / 100 is 9,900, so index 9,899 is read.
    const double p99 = round_trips[(round_trips.size() * 99 + 99) / 100 - 1];
    // The rate divides the gaps by the time from first to last stamp: 10,000 gaps over 2,500 ms
    // print as 4,000 calls/s.
    fmt::print("{:<13} {:>6} calls  median {:.3f} ms  p99 {:.3f} ms  {:>6.0f} calls/s\n", command,
               round_trips.size(), median, p99,
               static_cast<double>(round_trips.size()) * 1000.0 / total_ms);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "no display: run the benchmark inside scripts/gui-session\n");
        return 1;
    }
    testing::TestSite site({{"/index.html", "<!doctype html><title>bench</title><body></body>"}},
                           "default-src 'self'");
    StderrLog log;
    ProcessEnvironment env;
    Shell shell(tallowin::core::parse_server_config("https://chat.example"),
                [] { return std::chrono::steady_clock::now(); });
    Runtime runtime(2, 2);
    const auto installer = std::make_shared<const UpdateInstaller>();
    Arrivals arrivals;
    std::unique_ptr<LinuxApp> app;
    auto created = LinuxApp::create(
        site.manifest(), {}, log,
        [&](platform::App& running, platform::CommandCall& call) {
            if (call.name == arrivals.command) {
                // Stamped before the command is handled, so the shell's own work on a call counts
                // towards the round trip that the next arrival closes.
                arrivals.times.push_back(Clock::now());
            }
            return invoke_handler(ShellContext{running, shell, env, log, runtime}, installer, call);
        },
        {});
    if (!created) {
        std::fprintf(stderr, "no application: %s\n", created.error().text.c_str());
        return 1;
    }
    app = std::move(*created);
    bool loaded = false;
    platform::WebviewHandlers handlers;
    handlers.on_navigation = [](std::string_view, platform::NavigationFrame, std::string_view) {
        return true;
    };
    handlers.on_page_load = [&loaded](platform::PageLoadEvent event) {
        // Once set, the flag stays set, whatever page load events follow.
        loaded = loaded || event == platform::PageLoadEvent::Finished;
    };
    if (!app->build_window(site.manifest().windows.front(), std::move(handlers))) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    const auto load_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!loaded && std::chrono::steady_clock::now() < load_deadline) {
        g_main_context_iteration(nullptr, TRUE);
    }
    WebKitWebView* view = app->linux_main_window()->webview();
    if (!loaded || run_in_page(view, "return typeof window.__TALLOWIN_SHELL__;") != "\"object\"") {
        std::fprintf(stderr, "the page never got its bridge\n");
        return 1;
    }
    // The second command is measured only if the first one finished.
    const bool ok = report(view, arrivals, "badge_set", "{count: i % 100}") &&
                    report(view, arrivals, "shell_config", "undefined");
    // Destroys the application while the objects its handler captured by reference still exist.
    app.reset();
    return ok ? 0 : 1;
}
