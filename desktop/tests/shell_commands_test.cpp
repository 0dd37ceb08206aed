/*
 * Sends commands by name with JSON arguments and compares the answers as text, then checks what
 * the call left in the Shell state, the fake window and tray, the emitted events and the log.
 * Fixtures that call set_up_application() begin with a main window, a tray and an emptied log; the
 * others leave that step out, so a missing window or tray can be tested too. Two tests go around
 * the command layer and call shell_config() or the reply writers directly. Order counts in the
 * link tests: links are routed first, and shell_ready then hands them over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "command_test_support.hpp"
#include "deep_links.hpp"
#include "replies.hpp"
#include "shell_commands.hpp"
#include "tallowin/core/build_info.hpp"
#include "tallowin/core/unread_labels.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::rejected;
using testing::resolved;

constexpr std::string_view kLinkA = "tallowin://c/w1/c1";
constexpr std::string_view kLinkB = "tallowin://c/w1/c2/m9";
constexpr std::string_view kInvite = "tallowin://invite/abcdefghijklmnop";

// The callback takes the badge by value, so the caller gets a copy and keeps no reference into the
// shell's state.
std::uint32_t badge_of(Shell& shell) {
    return shell.badge.with([](std::uint32_t badge) { return badge; });
}

// ---- badge_set ------------------------------------------------------------------------------

class BadgeSetTest : public testing::CommandTest {
  protected:
    void SetUp() override { set_up_application(); }
};

TEST_F(BadgeSetTest, TheCountGoesToTheStateTheDockBadgeAndTheTrayTooltip) {
    struct Case {
        std::uint32_t count;
        const char* label;
    };
    // 7 is shown as it is, 100 is shortened to "99+" and 0 gives an empty label. 4294967295 is the
    // largest unsigned 32-bit value, so a signed or narrower type on the way would show up in this
    // row.
    const Case cases[] = {{7, "7"}, {100, "99+"}, {4294967295u, "99+"}, {0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Doubled braces are fmt's escape for literal ones: with a count of 7 the argument text
        // becomes {"count":7}.
        EXPECT_EQ(call("badge_set", fmt::format(R"({{"count":{}}})", c.count)), resolved("null"));
        EXPECT_EQ(badge_of(shell), c.count);
        EXPECT_EQ(window().badge_labels.back(), c.label);
        // The tooltip gets the full count, not the shortened label. Comparing with the core
        // function's own result keeps its wording out of this test.
        EXPECT_EQ(tray().tooltips.back(), core::tray_tooltip(core::Language::English, c.count));
    }
}

TEST_F(BadgeSetTest, TheTooltipFollowsThePreferredLanguageAtTheMomentOfTheCall) {
    // The count stays 3 in both calls, so a changed tooltip can come only from the changed
    // language list. A language remembered from start-up or from the first call would fail here.
    app.languages = {"ko-KR"};
    ASSERT_EQ(call("badge_set", R"({"count":3})"), resolved("null"));
    EXPECT_EQ(tray().tooltips.back(), core::tray_tooltip(core::Language::Korean, 3));
    app.languages = {"en-GB"};
    ASSERT_EQ(call("badge_set", R"({"count":3})"), resolved("null"));
    EXPECT_EQ(tray().tooltips.back(), core::tray_tooltip(core::Language::English, 3));
}

TEST_F(BadgeSetTest, ACountOutsideTheUnsigned32BitRangeChangesNothing) {
    // One accepted call comes first, so that the refused ones have a known state to leave alone: 7
    // in the badge, one label and one tooltip.
    ASSERT_EQ(call("badge_set", R"({"count":7})"), resolved("null"));
    struct Case {
        const char* count;
        const char* reason;
    };
    // The counts are raw JSON fragments, so the quoted 3 arrives as a string. -1 and 4294967296,
    // one above the maximum, are integers out of range and give "invalid value"; 2.5 and the
    // string are refused for their type.
    const Case cases[] = {
        {"-1", "invalid value: integer `-1`"},
        {"2.5", "invalid type: floating point `2.5`"},
        {R"("3")", "invalid type: string"},
        {"4294967296", "invalid value: integer `4294967296`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(call("badge_set", fmt::format(R"({{"count":{}}})", c.count)),
                  rejected(fmt::format("invalid args `count` for command `badge_set`: {}, "
                                       "expected an integer from 0 to 4294967295",
                                       c.reason)));
    }
    EXPECT_EQ(badge_of(shell), 7u);
    // A list of exactly one label also proves that no refused call reached the window, which a
    // look at the last label alone would miss.
    EXPECT_THAT(window().badge_labels, ElementsAre("7"));
    EXPECT_THAT(tray().tooltips, ElementsAre(core::tray_tooltip(core::Language::English, 7)));
}

TEST_F(BadgeSetTest, DockAndTrayFailuresAreDropped) {
    // The fakes record a call even when told to fail, so the label and tooltip can still be
    // checked below. The page gets its normal answer and the log stays empty.
    window().fail_badge = "no launcher entry";
    tray().fail_tooltip = "no tray host";
    EXPECT_EQ(call("badge_set", R"({"count":2})"), resolved("null"));
    EXPECT_EQ(badge_of(shell), 2u);
    EXPECT_THAT(window().badge_labels, ElementsAre("2"));
    EXPECT_THAT(tray().tooltips, ElementsAre(core::tray_tooltip(core::Language::English, 2)));
    EXPECT_THAT(log.lines(), IsEmpty());
}

class BadgeSetWithoutTrayTest : public testing::CommandTest {};

TEST_F(BadgeSetWithoutTrayTest, BeforeTheTrayExistsTheCountAndTheDockBadgeAreStillSet) {
    // Builds the window by hand instead of running setup, because setup would create the tray as
    // well.
    ASSERT_TRUE(app.build_window(manifest.windows.front(), {}));
    EXPECT_EQ(call("badge_set", R"({"count":12})"), resolved("null"));
    EXPECT_EQ(badge_of(shell), 12u);
    EXPECT_THAT(window().badge_labels, ElementsAre("12"));
    EXPECT_EQ(app.fake_tray("main"), nullptr);
}

TEST_F(BadgeSetWithoutTrayTest, WithoutWindowOrTrayOnlyTheCountIsStored) {
    EXPECT_EQ(call("badge_set", R"({"count":1})"), resolved("null"));
    EXPECT_EQ(badge_of(shell), 1u);
}

// ---- shell_config --------------------------------------------------------------------------

class ShellConfigTest : public testing::CommandTest {};

TEST_F(ShellConfigTest, AnswersTheServerAddressesVersionAndPlatformInTheirOrder) {
    // The whole text is compared, so the order of the members is fixed too. One configured origin
    // gives three addresses: the origin itself, the origin with /api, and /events with the scheme
    // changed from https to wss.
    EXPECT_EQ(call("shell_config"),
              resolved(fmt::format(R"({{"serverOrigin":"https://chat.example",)"
                                   R"("apiBase":"https://chat.example/api",)"
                                   R"("wsBase":"wss://chat.example/events",)"
                                   R"("version":"{}","platform":"{}"}})",
                                   core::build_info::kVersion, core::build_info::kPlatformName)));
}

TEST_F(ShellConfigTest, AddsTheInstalledFontFamiliesOnceTheirQueryHasAnswered) {
    // begin() and answer() bring the font query to its answered state by hand. The list is then
    // added as the last member, hence the leading comma in the expected ending; without an answer
    // the member is absent, as the test above shows.
    shell.fonts->begin();
    shell.fonts->answer(std::vector<std::string>{"Inter", "Noto Sans"});
    EXPECT_THAT(call("shell_config").text,
                ::testing::EndsWith(R"(,"installedFonts":["Inter","Noto Sans"]})"));
}

TEST(ShellConfigRefusedTest, ARefusedAddressAnswersItsKindName) {
    struct Case {
        core::ConfigError error;
        const char* text;
    };
    const Case cases[] = {
        {core::ConfigError::Insecure, "config: Insecure"},
        {core::ConfigError::Missing, "config: Missing"},
        {core::ConfigError::HasFragment, "config: HasFragment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The error goes in directly where a parsed config would, so no address has to be found
        // that causes it. The clock is a required argument and may stand still here.
        const Shell shell(std::unexpected(c.error),
                          [] { return std::chrono::steady_clock::time_point{}; });
        EXPECT_EQ(shell_config(shell), std::unexpected(std::string(c.text)));
    }
}

TEST(RepliesTest, TextsUseTheStandardEscapesAndIllFormedBytesBecomeReplacements) {
    EXPECT_EQ(write_shell_config({"a\"b", "c\\d", "e\nf", "1.0.0-rc.1+build.5", "\xff\x01"}),
              R"({"serverOrigin":"a\"b","apiBase":"c\\d","wsBase":"e\nf",)"
              R"("version":"1.0.0-rc.1+build.5","platform":")"
              "\xEF\xBF\xBD"
              R"(\u0001"})");
    // 18446744073709551615 is the largest unsigned 64-bit value and must come out in full digits.
    // Without a kept update the pendingUpdate member is left out, not written as null.
    EXPECT_EQ(write_ready_reply({18446744073709551615u, true}),
              R"({"pendingLinks":18446744073709551615,"secretDown":true})");
    EXPECT_EQ(write_ready_reply({0, false, "2.0.0-rc.1\n"}),
              R"({"pendingLinks":0,"secretDown":false,"pendingUpdate":"2.0.0-rc.1\n"})");
    EXPECT_EQ(write_json_string("tok\t\"x\""), R"("tok\t\"x\"")");
}

// ---- shell_ready ---------------------------------------------------------------------------

class ShellReadyTest : public testing::CommandTest {
  protected:
    void SetUp() override { set_up_application(); }
};

TEST_F(ShellReadyTest, DeliversTheHeldLinksOldestFirstAndCountsThem) {
    ASSERT_TRUE(route_link(context(), kLinkA));
    ASSERT_TRUE(route_link(context(), kInvite));
    ASSERT_TRUE(route_link(context(), kLinkB));
    // Drops what routing the links logged. The clock moves only by hand, so the elapsed time in
    // the ready line is exactly 1234.
    log.clear();
    advance_ms(1234);

    EXPECT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":3,"secretDown":false})"));
    // The ready line comes before the deliveries and already holds their number. The log hides the
    // invite's token, while the event to the page below carries the link whole.
    EXPECT_THAT(log.lines(),
                ElementsAre("ready ms=1234 held_links=3", "deeplink delivered tallowin://c/w1/c1",
                            "deeplink delivered tallowin://invite/<redacted>",
                            "deeplink delivered tallowin://c/w1/c2/m9"));
    EXPECT_THAT(
        app.emitted(),
        ElementsAre(fake::EmittedEvent{"shell://link", R"({"url":"tallowin://c/w1/c1"})"},
                    fake::EmittedEvent{"shell://link", fmt::format(R"({{"url":"{}"}})", kInvite)},
                    fake::EmittedEvent{"shell://link", R"({"url":"tallowin://c/w1/c2/m9"})"}));
}

TEST_F(ShellReadyTest, ASecondCallWithoutAPageLoadHasNothingLeft) {
    ASSERT_TRUE(route_link(context(), kLinkA));
    ASSERT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":1,"secretDown":false})"));
    log.clear();
    // The first call emptied the store of held links, so the second counts none and emits nothing:
    // the total stays at one event.
    EXPECT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":0,"secretDown":false})"));
    EXPECT_THAT(log.lines(), ElementsAre("ready ms=0 held_links=0"));
    EXPECT_EQ(app.emitted().size(), 1u);
}

TEST_F(ShellReadyTest, LinksThatArriveDuringAReloadWaitForTheNextCall) {
    ASSERT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":0,"secretDown":false})"));
    // A started page load ends the ready state, so the link routed next is held instead of emitted
    // to a page that may not listen yet. The next shell_ready delivers it.
    window().load_page(platform::PageLoadEvent::Started);
    ASSERT_TRUE(route_link(context(), kLinkB));
    EXPECT_THAT(app.emitted(), IsEmpty());
    EXPECT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":1,"secretDown":false})"));
    EXPECT_EQ(app.emitted().size(), 1u);
}

// The keychain may be marked down before the page listens (by the read of the page's own boot):
// the notice event is then gone, and the page learns it from the reply.
TEST_F(ShellReadyTest, TellsWhetherTheKeychainIsDown) {
    EXPECT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":0,"secretDown":false})"));
    shell.secrets->keychain_down.store(true);
    EXPECT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":0,"secretDown":true})"));
}

// The offer went out once, while the page may not have listened (a reload, a boot held up by
// the keychain): every ready page hears of the update kept for installation, until it is taken.
TEST_F(ShellReadyTest, TellsWhichUpdateIsKeptForInstallation) {
    shell.pending_update.with([](std::optional<AvailableUpdate>& kept) {
        kept = AvailableUpdate{"0.2.0", "https://downloads.example/0.2.0.tar.gz", "sig"};
    });
    const std::string offered = R"({"pendingLinks":0,"secretDown":false,"pendingUpdate":"0.2.0"})";
    EXPECT_EQ(call("shell_ready"), resolved(offered));
    // Answering does not use up the offer, unlike the held links: the same text comes back after a
    // page load, and the member disappears only once the kept update is reset.
    window().load_page(platform::PageLoadEvent::Started);
    EXPECT_EQ(call("shell_ready"), resolved(offered));
    shell.pending_update.with([](std::optional<AvailableUpdate>& kept) { kept.reset(); });
    EXPECT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":0,"secretDown":false})"));
}

// ---- open_external -------------------------------------------------------------------------

class OpenExternalTest : public testing::CommandTest {};

TEST_F(OpenExternalTest, AnswersNullOrTheOpenersErrorText) {
    EXPECT_EQ(call("open_external", R"({"url":"https://example.com/a"})"), resolved("null"));
    EXPECT_EQ(call("open_external", R"({"url":"http://example.com/a"})"), rejected("not_allowed"));
    app.fail_open_url = "no handler";
    EXPECT_EQ(call("open_external", R"({"url":"mailto:ann@example.com"})"),
              rejected("open: no handler"));
    // The http address is missing here because it was refused before the opener was asked. The
    // mailto address is present although opening it failed, so that error came from the opener
    // itself.
    EXPECT_THAT(app.opened_urls, ElementsAre("https://example.com/a", "mailto:ann@example.com"));
}

}  // namespace
}  // namespace tallowin::desktop
