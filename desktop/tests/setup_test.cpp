/*
 * Runs the shell's setup against a fake platform and checks what it built, logged and requested.
 * The tests change the manifest or the fake application first, then call setup, because setup
 * reads both as it runs. They pin down which failures are tolerated: a missing tray is logged and
 * setup goes on, a failing window is returned as an error, and a manifest without windows ends the
 * process. They also fix two orders: the window comes before the update check, and the start line
 * before the launch links.
 */
#include "setup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deep_links.hpp"
#include "shell_test_support.hpp"
#include "tallowin/core/unread_labels.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

// Adds nothing to ShellTest; it gives these tests a suite name of their own.
class SetupTest : public testing::ShellTest {};

TEST_F(SetupTest, LogsTheStartLineWithTheAccount) {
    ASSERT_TRUE(run_setup());
    EXPECT_TRUE(log.has_line("starting; account=session@https://chat.example"));
}

TEST_F(SetupTest, BuildsTheTrayWithItsTooltipMenuAndIcon) {
    ASSERT_TRUE(run_setup());
    const platform::TrayConfig& config = tray().config();
    EXPECT_EQ(config.id, "main");
    EXPECT_EQ(config.tooltip, core::tray_tooltip(core::Language::English, 0));
    // A left click must not open the menu.
    EXPECT_FALSE(config.menu_on_left_click);
    // Asserted, not expected, because the next line reads the icon's value.
    ASSERT_TRUE(config.icon);
    EXPECT_EQ(config.icon.value().rgba, manifest.default_icon.rgba);
}

// An icon with no pixels must leave the optional empty, not hold an empty image.
TEST_F(SetupTest, AnIconWithoutPixelsGivesTheTrayNoImage) {
    manifest.default_icon = {};
    ASSERT_TRUE(run_setup());
    EXPECT_FALSE(tray().config().icon);
}

TEST_F(SetupTest, TrayTextsFollowTheFirstPreferredLanguage) {
    struct Case {
        std::vector<std::string> languages;
        const char* open;
        const char* quit;
        core::Language language;
    };
    // Only the first entry decides: Korean in second place still gives English. "kok" is Konkani,
    // so matching on the prefix "ko" alone would wrongly choose Korean. An empty list falls back
    // to English.
    const Case cases[] = {
        {{"ko-KR", "en-US"}, "Tallowin 열기", "종료", core::Language::Korean},
        {{"en-US", "ko-KR"}, "Open Tallowin", "Quit", core::Language::English},
        {{"kok"}, "Open Tallowin", "Quit", core::Language::English},
        {{}, "Open Tallowin", "Quit", core::Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.empty() ? "none" : c.languages.front());
        // A new application for each case, so that the tray looked up below is the one this case
        // built. The shell is shared by all cases.
        fake::FakeApp fresh;
        fresh.languages = c.languages;
        ASSERT_TRUE(
            setup(ShellContext{fresh, shell, env, log, runtime}, manifest, [](platform::App&) {}));
        const platform::TrayConfig& config = fresh.fake_tray("main")->config();
        // ElementsAre also fixes the number and order of the items: "open", then "quit", and
        // nothing else.
        EXPECT_THAT(config.menu, ElementsAre(AllOf(Field(&platform::MenuItem::id, "open"),
                                                   Field(&platform::MenuItem::text, c.open)),
                                             AllOf(Field(&platform::MenuItem::id, "quit"),
                                                   Field(&platform::MenuItem::text, c.quit))));
        EXPECT_EQ(config.tooltip, core::tray_tooltip(c.language, 0));
    }
}

TEST_F(SetupTest, BuildsTheMainWindowFromTheFirstEntryAndSubscribesToItsEvents) {
    // A second entry, so that taking the last one, or building a window for it under the same
    // accessor, would show in the title.
    manifest.windows.push_back({.label = "other", .page = "other.html", .title = "Other"});
    ASSERT_TRUE(run_setup());
    EXPECT_EQ(window().entry().title, "Tallowin");
    EXPECT_EQ(window().entry().width, 1200);
    EXPECT_TRUE(window().has_event_handler());
    EXPECT_EQ(update_checks, 1);
}

// No session bus, or a tray that cannot be built: the application runs as on a desktop
// without a tray host.
TEST_F(SetupTest, WithoutATrayTheRestIsSetUpAndClosingTheWindowQuits) {
    app.fail_build_tray = "no session bus to show the tray icon on";
    ASSERT_TRUE(run_setup());
    EXPECT_EQ(app.fake_tray("main"), nullptr);
    EXPECT_EQ(log.count("tray not shown: no session bus to show the tray icon on; closing the "
                        "window quits"),
              1U);
    ASSERT_NE(app.fake_main_window(), nullptr);
    EXPECT_EQ(update_checks, 1);

    // With no tray to bring a hidden window back, closing has to quit: the window receives no
    // call, the exit is marked clean, and one exit with code 0 is requested.
    window().send_event({.kind = platform::WindowEventKind::CloseRequested});
    EXPECT_TRUE(window().calls.empty());
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_EQ(app.exit_requests, std::vector<int>{0});
}

// The platform's error text reaches the caller unchanged, and the count of 0 shows that setup
// stopped at the window.
TEST_F(SetupTest, AFailingWindowEndsSetupBeforeTheUpdateCheck) {
    app.fail_build_window = "no display";
    const platform::Result<> result = run_setup();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text, "no display");
    EXPECT_EQ(update_checks, 0);
}

TEST_F(SetupTest, RoutesTheLaunchLinksAfterTheStartLineAndListensForMore) {
    // The upper-case scheme is logged in lower case, so the link was normalised before it was
    // held.
    app.launch = {"TALLOWIN://c/w1/c1"};
    ASSERT_TRUE(run_setup());
    EXPECT_THAT(log.lines(),
                ::testing::IsSupersetOf({"starting; account=session@https://chat.example",
                                         "deeplink held until the page is ready "
                                         "tallowin://c/w1/c1"}));
    // IsSupersetOf ignores order, so positions are compared here. Both searches need the same copy
    // of the lines, as iterators of different vectors can't be compared. The check above is still
    // needed: a missing link line would be found at the end and pass as later.
    const std::vector<std::string> lines = log.lines();
    EXPECT_LT(std::ranges::find(lines, "starting; account=session@https://chat.example"),
              std::ranges::find(lines, "deeplink held until the page is ready tallowin://c/w1/c1"));
    // Delivery succeeds only if setup left a listener for links that arrive later.
    EXPECT_TRUE(app.deliver_event(kDeepLinkEvent, "[]"));
}

using SetupDeathTest = SetupTest;

// GoogleTest runs suites whose names end in "DeathTest" before the others.
TEST_F(SetupDeathTest, AManifestWithoutAWindowEntryStopsTheProcess) {
    // This style starts the test binary again for the child instead of only forking, which would
    // carry over just the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    manifest.windows.clear();
    EXPECT_DEATH((void)run_setup(), "a window config named `main`");
}

}  // namespace
}  // namespace tallowin::desktop
