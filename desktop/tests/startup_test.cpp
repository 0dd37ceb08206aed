/*
 * Follows start-up from the environment to the running app: the server text is chosen and parsed
 * into a Shell, the manifest is built on a separate thread, run() hands it to a launcher, and the
 * registered callbacks set up tray, window and update check. Fakes take the place of launcher,
 * environment, log and app, so no display is needed. A refused server address does not stop
 * set-up; the shell keeps the error in its config. A manifest that cannot be built does, with code
 * 101.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "app_callbacks.hpp"
#include "context_thread.hpp"
#include "main_window.hpp"
#include "platform/fake/fake_platform.hpp"
#include "run.hpp"
#include "server_choice.hpp"
#include "shell_test_support.hpp"
#include "tallowin/core/config.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;

// Returns the clock's epoch every time; the tests that use it do not depend on elapsed time.
std::chrono::steady_clock::time_point fixed_clock() {
    return {};
}

// ---- The server address --------------------------------------------------------------------

TEST(ServerChoiceTest, UnsetUnreadableOrBlankAddressesTakeTheDefaultServer) {
    struct Case {
        const char* name;
        std::optional<std::string> value;
    };
    // U+3000 is the ideographic space, so trimming has to know more than ASCII blanks. In the last
    // row one stray 0xFF byte rejects the whole value, although the text before it is a usable
    // address.
    const Case cases[] = {
        {"unset", std::nullopt},
        {"empty", ""},
        {"spaces", "   "},
        {"unicode white space", "\t\u3000\n"},
        {"invalid UTF-8", "https://chat.example\xff"},
    };
    const std::string default_origin = core::parse_server_config(kDefaultServer)->origin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::FakeEnvironment env;
        // nullopt leaves the variable unset, which is a different case from setting it to an empty
        // string.
        if (c.value) {
            env.set("TALLOWIN_SERVER", *c.value);
        }
        EXPECT_EQ(choose_server_text(env), kDefaultServer);
        const Shell shell = build_shell(env, fixed_clock);
        ASSERT_TRUE(shell.config);
        EXPECT_EQ(shell.account, "session@" + default_origin);
    }
}

TEST(ServerChoiceTest, TheDefaultServerIsAnHttpsOrigin) {
    const auto config = core::parse_server_config(kDefaultServer);
    ASSERT_TRUE(config);
    // The default must already be in normalised form: parsing it may not change a character.
    EXPECT_EQ(config->origin, kDefaultServer);
    EXPECT_TRUE(kDefaultServer.starts_with("https://"));
}

TEST(ServerChoiceTest, ATrimmedHttpsAddressIsValidatedAndNormalised) {
    fake::FakeEnvironment env{{"TALLOWIN_SERVER", "  HTTPS://Chat.Example:443  "}};
    EXPECT_EQ(choose_server_text(env), "HTTPS://Chat.Example:443");
    const Shell shell = build_shell(env, fixed_clock);
    ASSERT_TRUE(shell.config);
    EXPECT_EQ(shell.account, "session@https://chat.example");
}

TEST(ServerChoiceTest, ARefusedAddressLeavesTheShellWithoutAnAccount) {
    // A refused address does not fall back to the default server; only an unset, blank or
    // unreadable one does. The account stays empty, since it is formed from the origin.
    fake::FakeEnvironment env{{"TALLOWIN_SERVER", "http://chat.example"}};
    const Shell shell = build_shell(env, fixed_clock);
    ASSERT_FALSE(shell.config);
    EXPECT_EQ(shell.config.error(), core::ConfigError::Insecure);
    EXPECT_EQ(shell.account, "");
}

// ---- The context-creation thread -----------------------------------------------------------

TEST(ContextThreadTest, BuildsTheManifestOnAThreadWithAnEightMebibyteStack) {
    // pthread_t has no value that means "no thread", so the optional tells whether the builder ran
    // at all.
    std::optional<pthread_t> builder_thread;
    std::size_t stack_size = 0;
    const auto manifest = build_manifest_on_context_thread(
        [&]() -> std::expected<manifest::HostingManifest, std::string> {
            builder_thread = pthread_self();
            pthread_attr_t attributes;
            // Asks for the attributes of the running thread, so the size is the one in effect and
            // not merely the one requested. The attribute object has to be destroyed after use.
            pthread_getattr_np(pthread_self(), &attributes);
            pthread_attr_getstacksize(&attributes, &stack_size);
            pthread_attr_destroy(&attributes);
            return testing::test_manifest();
        });
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->windows.at(0).label, "main");
    ASSERT_TRUE(builder_thread);
    // The calling thread is still alive, so its id cannot have been reused for the builder's
    // thread; differing ids prove a separate thread.
    EXPECT_FALSE(pthread_equal(builder_thread.value(), pthread_self()));
    EXPECT_EQ(stack_size, kContextThreadStackBytes);
}

TEST(ContextThreadTest, AFailingOrThrowingBuilderIsABuildFailure) {
    const auto failed = build_manifest_on_context_thread(
        []() -> std::expected<manifest::HostingManifest, std::string> {
            return std::unexpected(std::string("bad version"));
        });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ContextThreadError::Kind::BuildFailed);
    EXPECT_EQ(failed.error().detail, "bad version");

    const auto threw = build_manifest_on_context_thread(
        []() -> std::expected<manifest::HostingManifest, std::string> {
            // An exception that leaves a thread's function would end the process, so it must be
            // caught on the builder's thread. It is reported with the same kind as a returned
            // error, with its text as the detail.
            throw std::runtime_error("table overflow");
        });
    ASSERT_FALSE(threw);
    EXPECT_EQ(threw.error().kind, ContextThreadError::Kind::BuildFailed);
    EXPECT_EQ(threw.error().detail, "table overflow");
}

// ---- run -----------------------------------------------------------------------------------

TEST(RunTest, AManifestThatCannotBeBuiltEndsStartUpWithCode101) {
    fake::FakeLauncher launcher;
    fake::FakeEnvironment env;
    fake::FakeLog log;
    const int code = run(launcher, env, log,
                         [](std::optional<std::string_view>)
                             -> std::expected<manifest::HostingManifest, std::string> {
                             throw std::runtime_error("boom");
                         });
    EXPECT_EQ(code, 101);
    // The launcher never received a manifest, so start-up stopped before reaching it.
    EXPECT_FALSE(launcher.manifest);
    EXPECT_THAT(log.lines(),
                ElementsAre("the generated application context panicked during creation: boom"));
}

// The page's policy names the launch's chat server as the source of its frames.
TEST(RunTest, TheManifestIsBuiltForTheLaunchsServer) {
    struct Case {
        std::string address;
        std::optional<std::string> origin;
    };
    // Plain http is accepted for the loopback address, and its trailing slash is dropped. For the
    // refused third address the builder is still called once, but without an origin.
    const Case cases[] = {
        {"http://127.0.0.1:8787/", "http://127.0.0.1:8787"},
        {"HTTPS://Chat.Example:443", "https://chat.example"},
        {"http://chat.example", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        fake::FakeLauncher launcher;
        fake::FakeEnvironment env{{"TALLOWIN_SERVER", c.address}};
        fake::FakeLog log;
        int builds = 0;
        std::optional<std::string> given;
        const int code = run(launcher, env, log,
                             [&](std::optional<std::string_view> server_origin)
                                 -> std::expected<manifest::HostingManifest, std::string> {
                                 ++builds;
                                 // Copies the origin into an owned string, because the view need
                                 // not stay valid after the builder returns.
                                 given = server_origin.transform(
                                     [](std::string_view origin) { return std::string(origin); });
                                 // Ends run() before the launcher is used; a returned error gives
                                 // code 101 just as a thrown one does.
                                 return std::unexpected(std::string("stop here"));
                             });
        EXPECT_EQ(code, 101);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(given, c.origin);
    }
}

TEST(RunDeathTest, ALauncherErrorStopsStartUpWithAPanic) {
    // The threadsafe style starts the test binary afresh for the child process instead of relying
    // on a bare fork, which matters because run() uses a second thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, so the fakes are created inside it and the parent
    // cannot inspect them. What the parent checks is the death and the message on standard error.
    EXPECT_DEATH(
        {
            fake::FakeLauncher launcher;
            launcher.error = platform::Error{"no display"};
            fake::FakeEnvironment env;
            fake::FakeLog log;
            run(launcher, env, log,
                [](std::optional<std::string_view>)
                    -> std::expected<manifest::HostingManifest, std::string> {
                    return testing::test_manifest();
                });
        },
        "error while building the tallowin shell: no display");
}

// ---- The callbacks start-up registers ------------------------------------------------------

class AppCallbacksTest : public ::testing::Test {
  protected:
    platform::AppCallbacks callbacks() {
        return make_app_callbacks(
            shell, env, log, runtime, manifest, [this](platform::App&) { ++update_checks; },
            UpdateInstaller{});
    }

    fake::FakeApp app;
    // This plain http address is refused, so the tests of this fixture run with a shell that has
    // no valid config.
    fake::FakeEnvironment env{{"TALLOWIN_SERVER", "http://chat.example"}};
    fake::FakeLog log;
    manifest::HostingManifest manifest = testing::test_manifest();
    // Must stay below env: members are initialised in the order of their declaration, and
    // build_shell() reads the environment.
    Shell shell = build_shell(env, fixed_clock);
    int update_checks = 0;
    Runtime runtime{1, 1};
};

TEST_F(AppCallbacksTest, ARefusedAddressStillSetsUpTrayWindowAndUpdateCheck) {
    ASSERT_TRUE(app.start(callbacks()));
    EXPECT_TRUE(log.has_line("starting; account=<no server configured>"));
    EXPECT_NE(app.fake_tray("main"), nullptr);
    EXPECT_NE(app.fake_main_window(), nullptr);
    EXPECT_EQ(update_checks, 1);
}

TEST_F(AppCallbacksTest, ASecondLaunchRaisesTheMainWindowAndItsArgumentsAreIgnored) {
    ASSERT_TRUE(app.start(callbacks()));
    // Start-up may already have used the window and the log, so both are emptied to leave just the
    // effects of the second launch.
    app.fake_main_window()->calls.clear();
    log.clear();
    // The arguments hold a well-formed link on purpose: the window is raised, but no event is
    // emitted and nothing is logged.
    app.hand_over_second_launch({"tallowin", "tallowin://c/w1/c1"}, "/tmp");
    EXPECT_THAT(app.fake_main_window()->calls, ElementsAre("show", "unminimize", "set_focus"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(app.emitted().empty());
}

TEST_F(AppCallbacksTest, TheLoopsExitEventEndsTheRunCleanly) {
    ASSERT_TRUE(app.start(callbacks()));
    app.send_run_event({.kind = platform::RunEventKind::Exit, .exit_code = 0});
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
}

TEST(SecondInstanceTest, BeforeTheMainWindowExistsNothingHappens) {
    fake::FakeApp app;
    // With no window to raise, the handler must return quietly and must not create one.
    on_second_instance(app, {}, "/");
    EXPECT_EQ(app.fake_main_window(), nullptr);
}

}  // namespace
}  // namespace tallowin::desktop
