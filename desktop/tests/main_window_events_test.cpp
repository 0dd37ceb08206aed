/*
 * Sends window events to the shell of the test fixture and reads the outcome from the fakes: the
 * calls on the window, the exit requests, the log and the notification link slot. The close tests
 * differ in whether the desktop has a tray host. The focus tests store a link with the current
 * time, move the clock, and then see whether gaining focus routes the link, drops it or leaves it
 * alone.
 */
#include "main_window_events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell_test_support.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kConversation = "tallowin://c/w1/c1";

class MainWindowEventsTest : public testing::ShellTest {
  protected:
    void SetUp() override { set_up_application(); }

    // Stamps the link with the shell's own clock, so a later `advance_ms` sets its age exactly.
    void store_notify_link(std::string link) {
        const std::uint64_t at = shell.ms_since_start();
        shell.notify_link.with([&](NotifyLink& slot) {
            slot.link = NotifyLink::Stored{std::move(link), at};
        });
    }

    bool slot_empty() {
        return shell.notify_link.with([](const NotifyLink& slot) { return !slot.link; });
    }

    void gain_focus() {
        window().send_event({.kind = platform::WindowEventKind::Focused, .gained_focus = true});
    }
};

TEST_F(MainWindowEventsTest, CloseOnlyHidesTheWindowWhenTheDesktopHasATray) {
    window().send_event({.kind = platform::WindowEventKind::CloseRequested});
    EXPECT_THAT(window().calls, ElementsAre("hide"));
    EXPECT_THAT(app.exit_requests, IsEmpty());
    EXPECT_FALSE(shell.CLEAN_EXIT.load());
}

TEST_F(MainWindowEventsTest, AFailingHideIsDropped) {
    // The fake still records a call that it fails, so "hide" appears below although the window was
    // not hidden.
    window().fail_calls = "gone";
    window().send_event({.kind = platform::WindowEventKind::CloseRequested});
    EXPECT_THAT(window().calls, ElementsAre("hide"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MainWindowEventsTest, CloseEndsTheApplicationCleanlyWithoutATrayHost) {
    // With no tray there would be no way back to a hidden window, so closing must exit instead,
    // with status 0 and the clean-exit flag set.
    app.tray_host = false;
    window().send_event({.kind = platform::WindowEventKind::CloseRequested});
    EXPECT_THAT(window().calls, IsEmpty());
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_THAT(app.exit_requests, ElementsAre(0));
}

TEST_F(MainWindowEventsTest, ANotificationLinkUpToItsMaximumAgeIsRoutedOnFocus) {
    store_notify_link(kConversation);
    // The limit is inclusive: at 15000 ms the link is still routed, and one millisecond more drops
    // it.
    advance_ms(15000);
    gain_focus();
    // The page has not reported ready in this test, so the link is held, yet the window is raised
    // at once.
    EXPECT_TRUE(log.has_line("deeplink held until the page is ready tallowin://c/w1/c1"));
    EXPECT_THAT(window().calls, ElementsAre("show", "unminimize", "set_focus"));
    EXPECT_TRUE(slot_empty());
}

TEST_F(MainWindowEventsTest, AnOlderNotificationLinkIsDroppedAndTheSlotEmptied) {
    store_notify_link(kConversation);
    advance_ms(15001);
    gain_focus();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_THAT(window().calls, IsEmpty());
    // An outdated link is taken out as well, so it cannot be looked at again on a later focus.
    EXPECT_TRUE(slot_empty());
}

TEST_F(MainWindowEventsTest, AMalformedNotificationLinkIsLoggedAndDoesNotRaiseTheWindow) {
    store_notify_link("tallowin://nowhere");
    gain_focus();
    EXPECT_THAT(log.lines(), ElementsAre("ignored a malformed deep link (BadHost, 18 bytes)"));
    EXPECT_THAT(window().calls, IsEmpty());
}

TEST_F(MainWindowEventsTest, LosingTheFocusLeavesTheLinkForTheNextFocusGain) {
    store_notify_link(kConversation);
    // Neither losing the focus nor an unrelated event may use up the link.
    window().send_event({.kind = platform::WindowEventKind::Focused, .gained_focus = false});
    window().send_event({.kind = platform::WindowEventKind::Other});
    EXPECT_FALSE(slot_empty());
    EXPECT_TRUE(log.lines().empty());
    gain_focus();
    EXPECT_TRUE(slot_empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(MainWindowEventsTest, FocusWithoutANotificationLinkDoesNothing) {
    gain_focus();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_THAT(window().calls, IsEmpty());
}

}  // namespace
}  // namespace tallowin::desktop
