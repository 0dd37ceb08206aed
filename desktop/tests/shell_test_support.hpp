#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fake/fake_platform.hpp"
#include "runtime.hpp"
#include "setup.hpp"
#include "shell_context.hpp"
#include "state.hpp"
#include "tallowin/core/config.hpp"

// A Shell on the fake platform with a monotonic clock the test moves by hand, and a small
// runtime for the asynchronous commands.
namespace tallowin::desktop::testing {

inline constexpr std::string_view kTestServer = "https://chat.example";

// The manifest's parts that setup reads: the window "main" and a 1x1 icon.
inline manifest::HostingManifest test_manifest() {
    manifest::HostingManifest manifest;
    manifest.windows = {{.label = "main",
                         .page = "index.html",
                         .title = "Tallowin",
                         .width = 1200,
                         .height = 800,
                         .min_width = 800,
                         .min_height = 560}};
    manifest.default_icon = {.width = 1, .height = 1, .rgba = {1, 2, 3, 4}};
    return manifest;
}

class ShellTest : public ::testing::Test {
  protected:
    explicit ShellTest(std::string_view server = kTestServer)
        : shell(core::parse_server_config(server), [this] { return now; }) {}

    ShellContext context() { return ShellContext{app, shell, env, log, runtime}; }

    // Runs setup with an empty update check, as start-up does today.
    platform::Result<> run_setup() {
        return setup(context(), manifest, [this](platform::App&) { ++update_checks; });
    }

    // Builds the main window and the tray through setup, then forgets setup's log lines.
    void set_up_application() {
        ASSERT_TRUE(run_setup());
        ASSERT_NE(app.fake_main_window(), nullptr);
        app.fake_main_window()->calls.clear();
        log.clear();
    }

    fake::FakeWindow& window() { return *app.fake_main_window(); }
    fake::FakeTray& tray() { return *app.fake_tray("main"); }

    void advance_ms(std::int64_t ms) { now += std::chrono::milliseconds(ms); }

    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    fake::FakeApp app;
    fake::FakeEnvironment env;
    fake::FakeLog log;
    manifest::HostingManifest manifest = test_manifest();
    int update_checks = 0;
    Shell shell;
    // Last, so that it is destroyed first: its destructor waits for the tasks, which use the
    // members above.
    Runtime runtime{2, 4};
};

}  // namespace tallowin::desktop::testing
