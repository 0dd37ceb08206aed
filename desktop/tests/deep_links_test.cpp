/*
 * Sends links into the shell through its entrances, a direct route_link call, the launch URLs and
 * the platform's event, and checks what comes out: log lines, events emitted to the page, the
 * pending queue and the calls on the window. The fixture starts with a page that is not ready, so
 * routed links are held unless a test sets the queue's ready flag first. The duplicate check and
 * the log redaction apply on the way through. The last test covers the URL normaliser by itself.
 */
#include "deep_links.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "absolute_url.hpp"
#include "shell_test_support.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kConversation = "tallowin://c/w1/c1";
constexpr std::string_view kInvite = "tallowin://invite/abcdefghijklmnop";

class DeepLinksTest : public testing::ShellTest {
  protected:
    void SetUp() override { set_up_application(); }

    // Sets the flag directly under the queue's lock-style accessor, without sending shell_ready,
    // so a test's log and emitted events contain only what its links cause.
    void make_page_ready() {
        shell.links.with([](core::LinkQueue& queue) { queue.ready = true; });
    }

    // One raise of the window shows up as three calls: show, unminimize, set_focus.
    std::vector<std::string> raises() { return window().calls; }
};

TEST_F(DeepLinksTest, BeforeThePageIsReadyALinkIsHeld) {
    EXPECT_TRUE(route_link(context(), kInvite));
    // The code of an invite is replaced in the log, while the queue still takes the link.
    EXPECT_THAT(log.lines(),
                ElementsAre("deeplink held until the page is ready tallowin://invite/<redacted>"));
    EXPECT_THAT(app.emitted(), IsEmpty());
    EXPECT_EQ(shell.links.with([](const core::LinkQueue& queue) { return queue.pending.size(); }),
              1u);
}

TEST_F(DeepLinksTest, AReadyPageReceivesTheFullLinkWhileTheLogShowsItRedacted) {
    make_page_ready();
    EXPECT_TRUE(route_link(context(), kInvite));
    EXPECT_THAT(log.lines(), ElementsAre("deeplink delivered tallowin://invite/<redacted>"));
    ASSERT_EQ(app.emitted().size(), 1u);
    EXPECT_EQ(app.emitted()[0].event, "shell://link");
    // The payload is parsed before comparing, so key order and spacing in the JSON do not matter.
    // The page needs the unredacted invite to act on it.
    EXPECT_EQ(nlohmann::json::parse(app.emitted()[0].payload),
              nlohmann::json({{"url", std::string(kInvite)}}));
}

TEST_F(DeepLinksTest, TheSameLinkWithinTheWindowIsADuplicate) {
    EXPECT_TRUE(route_link(context(), kConversation));
    // 1999 ms after the first arrival the link still counts as a repeat. The result stays true
    // because it tells whether the link is well formed, not whether it was passed on.
    advance_ms(1999);
    EXPECT_TRUE(route_link(context(), kConversation));
    EXPECT_THAT(log.lines(), ElementsAre("deeplink held until the page is ready tallowin://c/w1/c1",
                                         "deeplink ignored (duplicate) tallowin://c/w1/c1"));
}

TEST_F(DeepLinksTest, AMalformedLinkIsLoggedWithItsKindAndLength) {
    EXPECT_FALSE(route_link(context(), "tallowin://c/w1"));
    EXPECT_FALSE(route_link(context(), ""));
    EXPECT_THAT(log.lines(), ElementsAre("ignored a malformed deep link (BadShape, 15 bytes)",
                                         "ignored a malformed deep link (Empty, 0 bytes)"));
    EXPECT_EQ(shell.links.with([](const core::LinkQueue& queue) { return queue.pending.size(); }),
              0u);
}

TEST_F(DeepLinksTest, DeliverLinkSendsTheCanonicalUrl) {
    // The page was never made ready, yet the event goes out: deliver_link does not consult the
    // queue, so holding links back is up to its callers.
    deliver_link(context(), core::Conversation{"w1", "c1", "m1"});
    ASSERT_EQ(app.emitted().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(app.emitted()[0].payload),
              nlohmann::json({{"url", "tallowin://c/w1/c1/m1"}}));
    EXPECT_THAT(log.lines(), ElementsAre("deeplink delivered tallowin://c/w1/c1/m1"));
}

TEST_F(DeepLinksTest, AnEventRoutesEachLinkAndRaisesTheWindowOnce) {
    make_page_ready();
    // Whitespace around the array is accepted and the upper-case scheme is lowered before routing.
    // The malformed link in the middle is logged without stopping the one after it, and the raise
    // happens once for the whole event, not once per link.
    app.deliver_event("deep-link://new-url",
                      R"(  ["TALLOWIN://c/w1/c1", "tallowin://c/w1", "tallowin://c/w2/c2"] )");
    EXPECT_THAT(log.lines(), ElementsAre("deeplink delivered tallowin://c/w1/c1",
                                         "ignored a malformed deep link (BadShape, 15 bytes)",
                                         "deeplink delivered tallowin://c/w2/c2"));
    EXPECT_EQ(app.emitted().size(), 2u);
    EXPECT_THAT(raises(), ElementsAre("show", "unminimize", "set_focus"));
}

TEST_F(DeepLinksTest, AnEventWithOnlyMalformedLinksDoesNotRaiseTheWindow) {
    // The link is an absolute URL, so the payload is accepted and routing rejects it with one log
    // line. With no well-formed link in the event, the window stays where it is.
    app.deliver_event("deep-link://new-url", R"(["tallowin://c/w1"])");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(raises(), IsEmpty());
}

TEST_F(DeepLinksTest, PayloadsThatAreNotArraysOfAbsoluteUrlsAreIgnoredWhole) {
    // The array is checked as a whole before routing starts. In the cases with a 3 or a relative
    // "c/w1/c1" in second place, the good first link is not routed either, and nothing is logged,
    // unlike a malformed link inside a valid array.
    const char* payloads[] = {
        "[]",
        R"("tallowin://c/w1/c1")",
        R"({"url": "tallowin://c/w1/c1"})",
        R"(["tallowin://c/w1/c1", 3])",
        R"(["tallowin://c/w1/c1", "c/w1/c1"])",
        R"(["tallowin://c/w1/c1"] x)",
        R"(["tallowin://c/w1/c1")",
        "",
        "null",
    };
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        on_deep_link_event(context(), payload);
    }
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(raises(), IsEmpty());
    EXPECT_THAT(app.emitted(), IsEmpty());
}

TEST_F(DeepLinksTest, LaunchLinksAndEventsShareTheDuplicateWindow) {
    app.launch = {std::string(kConversation)};
    // Routing the launch URL records it as seen. The clock does not advance before the event, so
    // the same link arriving there is a repeat: two raises of three calls each make the six below.
    route_launch_urls(context());
    app.deliver_event("deep-link://new-url", R"(["tallowin://c/w1/c1"])");
    EXPECT_THAT(log.lines(), ElementsAre("deeplink held until the page is ready tallowin://c/w1/c1",
                                         "deeplink ignored (duplicate) tallowin://c/w1/c1"));
    // A duplicate is well formed, so the window is raised for each.
    EXPECT_EQ(raises().size(), 6u);
}

TEST_F(DeepLinksTest, UnreadableLaunchLinksDoNothing) {
    app.launch = std::nullopt;
    route_launch_urls(context());
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(raises(), IsEmpty());
}

TEST_F(DeepLinksTest, APageLoadThatStartsHoldsLinksAgain) {
    make_page_ready();
    window().load_page(platform::PageLoadEvent::Finished);
    EXPECT_TRUE(shell.links.with([](const core::LinkQueue& queue) { return queue.ready; }));
    // A finished load leaves the flag alone, but a starting one clears it, because the new page
    // has not announced itself yet and an event emitted now could be lost.
    window().load_page(platform::PageLoadEvent::Started);
    EXPECT_FALSE(shell.links.with([](const core::LinkQueue& queue) { return queue.ready; }));
    route_link(context(), kConversation);
    EXPECT_THAT(app.emitted(), IsEmpty());
    EXPECT_THAT(log.lines(),
                ElementsAre("deeplink held until the page is ready tallowin://c/w1/c1"));
}

TEST(AbsoluteUrlTest, LowerCasesTheSchemeAndKeepsTheRest) {
    // Only the scheme is case-insensitive, so "C/W1" keeps its capitals.
    EXPECT_EQ(normalise_absolute_url("TallOwin://C/W1"), "tallowin://C/W1");
    EXPECT_EQ(normalise_absolute_url("a+b-c.d:x"), "a+b-c.d:x");
    EXPECT_EQ(normalise_absolute_url("mailto:"), "mailto:");
    // Refused in turn: no text, an empty scheme, a scheme starting with a digit, no colon, a
    // leading space, a space inside the scheme, and a letter outside ASCII.
    for (const char* text : {"", ":x", "1a:x", "c/w1/c1", " tallowin://c", "tal lowin:x", "é:x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(normalise_absolute_url(text), std::nullopt);
    }
}

}  // namespace
}  // namespace tallowin::desktop
