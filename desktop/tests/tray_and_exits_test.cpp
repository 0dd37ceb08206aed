/*
 * Covers the choice of language, the tray's icon and menu, and the ways a run ends. Events go in
 * through the fake tray or on_run_event(), and their effects are read from the window's call list,
 * the app's exit requests, CLEAN_EXIT and the marker file. Quitting and the loop's Exit event
 * share an outcome: the flag is set and the marker is removed. ExitMarkerTest adds the marker
 * directory to TrayTest's set-up; the plain tray tests run without one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crash_test_support.hpp"
#include "exits.hpp"
#include "language.hpp"
#include "shell_test_support.hpp"
#include "tray.hpp"

namespace tallowin::desktop {
namespace {

using platform::ButtonState;
using platform::MouseButton;
using platform::TrayIconEventKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(UseEnglishTest, OnlyAKoreanFirstLanguageGivesKorean) {
    struct Case {
        std::vector<std::string> languages;
        bool english;
    };
    // Comparing the first two letters is not enough: "kok" begins with "ko" but is another
    // language, so a separator or the end must follow. Case does not matter, the region does not
    // count, and later entries are ignored: "en-US" before "ko" stays English. An empty list and
    // invalid bytes give English too.
    const Case cases[] = {
        {{"ko"}, false},         {{"ko-KR"}, false},    {{"KO_kr"}, false},
        {{"ko.UTF-8"}, false},   {{"ko", "en"}, false}, {{"kok"}, true},
        {{"en-KR"}, true},       {{""}, true},          {{}, true},
        {{"en-US", "ko"}, true}, {{"k"}, true},         {{"\xff\xfe"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.empty() ? "<none>" : c.languages.front());
        EXPECT_EQ(use_english(c.languages), c.english);
    }
}

class TrayTest : public testing::ShellTest {
  protected:
    void SetUp() override { set_up_application(); }
};

TEST_F(TrayTest, OnlyALeftClickReleasedRaisesTheMainWindow) {
    struct Case {
        TrayIconEventKind kind;
        MouseButton button;
        ButtonState state;
        bool shows;
    };
    // A click reports a press and a release; reacting to the release alone raises the window once
    // per click. The other rows each change the kind, the button or the state of the accepted one.
    const Case cases[] = {
        {TrayIconEventKind::Click, MouseButton::Left, ButtonState::Up, true},
        {TrayIconEventKind::Click, MouseButton::Left, ButtonState::Down, false},
        {TrayIconEventKind::Click, MouseButton::Right, ButtonState::Up, false},
        {TrayIconEventKind::Click, MouseButton::Middle, ButtonState::Up, false},
        {TrayIconEventKind::DoubleClick, MouseButton::Left, ButtonState::Up, false},
        {TrayIconEventKind::Enter, MouseButton::Left, ButtonState::Up, false},
        {TrayIconEventKind::Move, MouseButton::Left, ButtonState::Up, false},
        {TrayIconEventKind::Leave, MouseButton::Left, ButtonState::Up, false},
    };
    for (const Case& c : cases) {
        // Packs the three enum values into one number, so a failing row can be told from the
        // trace.
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + static_cast<int>(c.button) * 10 +
                     static_cast<int>(c.state));
        // Without this, the calls recorded for the first row would count against the rows that
        // expect none.
        window().calls.clear();
        tray().send_icon_event({.kind = c.kind, .button = c.button, .state = c.state});
        if (c.shows) {
            EXPECT_THAT(window().calls, ElementsAre("show", "unminimize", "set_focus"));
        } else {
            EXPECT_THAT(window().calls, IsEmpty());
        }
    }
}

TEST_F(TrayTest, RaisingTheWindowTriesAllThreeStepsWhenEachFails) {
    // The fake window records a call before it reports the failure, so the list shows that a
    // failed "show" does not stop the other two steps.
    window().fail_calls = "window gone";
    tray().choose_menu_item("open");
    EXPECT_THAT(window().calls, ElementsAre("show", "unminimize", "set_focus"));
}

TEST_F(TrayTest, UnknownMenuItemsDoNothing) {
    // Differs from the real id "quit" only in its capital letter: ids are matched exactly.
    tray().choose_menu_item("Quit");
    tray().choose_menu_item("");
    EXPECT_THAT(window().calls, IsEmpty());
    EXPECT_THAT(app.exit_requests, IsEmpty());
    EXPECT_FALSE(shell.CLEAN_EXIT.load());
}

TEST_F(TrayTest, QuitWithoutCrashRecordingAsksTheLoopToExitWithZero) {
    tray().choose_menu_item("quit");
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_THAT(app.exit_requests, ElementsAre(0));
}

TEST_F(TrayTest, QuitFallsBackToCleanUpAndExitZeroWhenTheRequestFails) {
    // When the loop cannot be asked to exit, the code ends the process itself. The fake turns that
    // into an exception carrying the exit code, and FAIL() catches the case where the call simply
    // returns.
    app.fail_request_exit = "loop gone";
    try {
        tray().choose_menu_item("quit");
        FAIL() << "the process did not end";
    } catch (const fake::FakeProcessExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
}

class ExitMarkerTest : public TrayTest {
  protected:
    void SetUp() override {
        TrayTest::SetUp();
        // Process id and test name keep the directories of tests running at the same time apart.
        dir = std::filesystem::temp_directory_path() /
              ("tallowin-exit-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        testing::write_file(marker(), "m1\t1\t1\t0.1.7\tlinux\t.\n");
        // The shell learns of the directory only after set-up is done and the marker exists, so
        // the test's own action is what removes the file.
        shell.marker_dir.set(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path marker() const { return dir / "running.marker"; }

    std::filesystem::path dir;
};

TEST_F(ExitMarkerTest, QuitRemovesThisRunsMarker) {
    tray().choose_menu_item("quit");
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(std::filesystem::exists(marker()));
    EXPECT_THAT(app.exit_requests, ElementsAre(0));
    // The exit event that follows repeats the step harmlessly.
    on_run_event(context(), {.kind = platform::RunEventKind::Exit});
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_F(ExitMarkerTest, TheLoopsExitEventSetsTheFlagAndRemovesTheMarker) {
    // The flag and the marker are handled alike for a non-zero code. The loop is already ending,
    // so no further exit is requested.
    on_run_event(context(), {.kind = platform::RunEventKind::Exit, .exit_code = 3});
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(std::filesystem::exists(marker()));
    EXPECT_THAT(app.exit_requests, IsEmpty());
}

TEST_F(ExitMarkerTest, OtherRunEventsLeaveFlagAndMarkerAlone) {
    // ExitRequested is still just a request: if the marker went now and the run then crashed, the
    // crash would look like a clean end.
    for (platform::RunEventKind kind :
         {platform::RunEventKind::Ready, platform::RunEventKind::ExitRequested,
          platform::RunEventKind::Other}) {
        on_run_event(context(), {.kind = kind});
    }
    EXPECT_FALSE(shell.CLEAN_EXIT.load());
    EXPECT_TRUE(std::filesystem::exists(marker()));
    EXPECT_THAT(window().calls, IsEmpty());
}

TEST_F(TrayTest, ReopenRaisesTheMainWindowEvenWhenVisible) {
    // Raising does not depend on whether the window is already shown: the second event repeats all
    // three calls.
    on_run_event(context(), {.kind = platform::RunEventKind::Reopen});
    on_run_event(context(), {.kind = platform::RunEventKind::Reopen});
    EXPECT_THAT(window().calls,
                ElementsAre("show", "unminimize", "set_focus", "show", "unminimize", "set_focus"));
}

}  // namespace
}  // namespace tallowin::desktop
