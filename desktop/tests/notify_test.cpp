/*
 * Calls the notify_show command through the command test fixture and checks its effects: the
 * notification the fake app received, the log line, and the link left in the shell's slot. That
 * slot joins a notification to a later window focus, which may take the link from it and emit an
 * event that opens the conversation. Tests move the clock with advance_ms, so time limits are met
 * or missed by known amounts. Table cases share one application within a test, so their loops
 * clear or measure what earlier rounds left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "command_test_support.hpp"
#include "notify.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::resolved;

constexpr std::string_view kConversation = "tallowin://c/w1/c1";
constexpr std::string_view kOtherConversation = "tallowin://c/w1/c2/m3";

class NotifyTest : public testing::CommandTest {
  protected:
    void SetUp() override { set_up_application(); }

    fake::CommandAnswer notify(std::string title, std::string body,
                               std::optional<std::string> link = std::nullopt) {
        // An absent link leaves the key out of the arguments instead of sending null, so the
        // "absent" case covers a missing argument.
        nlohmann::json args = {{"title", title}, {"body", body}};
        if (link) {
            args["link"] = *link;
        }
        return call("notify_show", args.dump());
    }

    // Copies the text out inside the callback, so the result does not depend on the slot after
    // with() returns. An empty slot gives nullopt.
    std::optional<std::string> slot_link() {
        return shell.notify_link.with([](const NotifyLink& slot) -> std::optional<std::string> {
            return slot.link ? std::optional(slot.link->link) : std::nullopt;
        });
    }

    void focus() {
        window().send_event({.kind = platform::WindowEventKind::Focused, .gained_focus = true});
    }
};

TEST_F(NotifyTest, ShowsTheNotificationLogsItsCountsAndKeepsItsConversation) {
    // Moving the clock first gives at_ms the value 500, which a field left at zero could not
    // match.
    advance_ms(500);
    EXPECT_EQ(notify("Ann", "hello there", std::string(kConversation)), resolved("true"));
    EXPECT_THAT(app.notifications, ElementsAre(fake::ShownNotification{"Ann", "hello there"}));
    EXPECT_THAT(log.lines(), ElementsAre("notification requested title_chars=3 body_chars=11 "
                                         "link=tallowin://c/w1/c1 shown=true"));
    shell.notify_link.with([](const NotifyLink& slot) {
        // ASSERT_TRUE returns from the lambda alone, which is enough to keep the next lines from
        // dereferencing an empty slot.
        ASSERT_TRUE(slot.link);
        EXPECT_EQ(slot.link->link, kConversation);
        EXPECT_EQ(slot.link->at_ms, 500u);
    });
}

// Being set is what counts: an empty value and "0" switch notifications off just as well. Pretend
// still answers true, logs and stores the link but posts nothing. With both set, no-notify wins.
TEST_F(NotifyTest, TheSwitchesAreReadAtEveryCallWhateverTheirValue) {
    struct Case {
        const char* name;
        std::optional<std::string> no_notify;
        std::optional<std::string> pretend;
        const char* answer;
        bool posted;
        bool logged;
    };
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, "true", true, true},
        {"no notify, empty", "", std::nullopt, "false", false, false},
        {"no notify, 0", "0", std::nullopt, "false", false, false},
        {"pretend, empty", std::nullopt, "", "true", false, true},
        {"pretend, 1", std::nullopt, "1", "true", false, true},
        {"both", "", "", "false", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment outlives a round, so both variables are removed before the case sets its
        // own.
        env.unset(kNoNotifyVariable);
        env.unset(kNotifyPretendVariable);
        if (c.no_notify) {
            env.set(std::string(kNoNotifyVariable), *c.no_notify);
        }
        if (c.pretend) {
            env.set(std::string(kNotifyPretendVariable), *c.pretend);
        }
        // A known old link makes an untouched slot distinguishable from one the call has written.
        shell.notify_link.with([](NotifyLink& slot) {
            slot.link = NotifyLink::Stored{"tallowin://c/old/old", 1};
        });
        app.notifications.clear();
        log.clear();

        EXPECT_EQ(notify("t", "b", std::string(kConversation)), resolved(c.answer));
        EXPECT_EQ(app.notifications.size(), c.posted ? 1u : 0u);
        EXPECT_EQ(log.lines().size(), c.logged ? 1u : 0u);
        EXPECT_EQ(slot_link(), c.logged ? kConversation : "tallowin://c/old/old");
    }
}

TEST_F(NotifyTest, TitleAndBodyAreCleanedAndCut) {
    const std::string letters300(300, 'x');
    const std::string long_title(100, 'T');
    struct Case {
        const char* name;
        std::string title;
        std::string body;
        std::string shown_title;
        // Counts are characters after cleaning, not bytes. The 100 letters of the long title
        // become 79 plus an ellipsis: 80 characters, though 82 bytes in UTF-8. A title with
        // nothing visible falls back to "Tallowin", hence 8.
        std::size_t title_chars;
        std::size_t body_chars;
    };
    const Case cases[] = {
        {"blank title", " \t\u3000 ", "b", "Tallowin", 8, 1},
        {"invisible title", "\u200b\u2060", "b", "Tallowin", 8, 1},
        {"long title", long_title, "b", std::string(79, 'T') + "\u2026", 80, 1},
        {"long body", "t", letters300, "t", 1, 240},
        {"spaces inside", " Ann \n  Lee ", "a\tb", "Ann Lee", 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.notifications.clear();
        log.clear();
        EXPECT_EQ(notify(c.title, c.body), resolved("true"));
        ASSERT_EQ(app.notifications.size(), 1u);
        EXPECT_EQ(app.notifications[0].title, c.shown_title);
        EXPECT_EQ(core::count_chars(app.notifications[0].body), c.body_chars);
        EXPECT_THAT(log.lines(),
                    ElementsAre(fmt::format("notification requested title_chars={} body_chars={} "
                                            "link=none shown=true",
                                            c.title_chars, c.body_chars)));
    }
    // The table checks bodies by length alone; this call checks the text of a cut one, 239 letters
    // and the ellipsis making 240.
    notify("t", letters300);
    EXPECT_EQ(app.notifications.back().body, std::string(239, 'x') + "\u2026");
}

TEST_F(NotifyTest, ABodyWithNothingLeftToSayIsRefusedWithoutATrace) {
    // This accepted call fills the slot. The refused calls below carry the other link, so finding
    // the first one at the end proves that they left the slot alone.
    ASSERT_EQ(notify("t", "b", std::string(kConversation)), resolved("true"));
    app.notifications.clear();
    log.clear();
    for (const char* body : {"", "   ", "\u200b\u200e \ufeff", "\x01\x7f"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(notify("title", body, std::string(kOtherConversation)), resolved("false"));
    }
    EXPECT_THAT(app.notifications, IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(slot_link(), kConversation);
}

// A kept link is stored in normal form: the scheme in lower case, the ids' case unchanged, no
// trailing slash. Any other link in the table still shows the notification but empties the slot,
// so the old link seeded below must disappear too, and the log says "none" in its place.
TEST_F(NotifyTest, OnlyAConversationLinkIsKept) {
    struct Case {
        const char* name;
        std::optional<std::string> link;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {"conversation", "tallowin://c/w1/c1", "tallowin://c/w1/c1"},
        {"with message", "tallowin://c/w1/c1/m2", "tallowin://c/w1/c1/m2"},
        {"scheme in capitals", "TALLOWIN://c/Ws_1/C-2", "tallowin://c/Ws_1/C-2"},
        {"trailing slash", "tallowin://c/w1/c1/", "tallowin://c/w1/c1"},
        {"invitation", "tallowin://invite/abcdefghijklmnop", std::nullopt},
        {"sign-in", "tallowin://login/abcd/" + std::string(32, 'p'), std::nullopt},
        {"malformed", "https://example.com/c/w1/c1", std::nullopt},
        {"absent", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.notify_link.with([](NotifyLink& slot) {
            slot.link = NotifyLink::Stored{"tallowin://c/old/old", 1};
        });
        log.clear();
        EXPECT_EQ(notify("t", "b", c.link), resolved("true"));
        EXPECT_EQ(slot_link(), c.kept);
        EXPECT_THAT(log.lines(), ElementsAre(fmt::format("notification requested title_chars=1 "
                                                         "body_chars=1 link={} shown=true",
                                                         c.kept.value_or("none"))));
    }
    // Notifications are not cleared between rounds, so the total confirms one per case.
    EXPECT_EQ(app.notifications.size(), std::size(cases));
}

TEST_F(NotifyTest, AFocusWithin15SecondsOfTheNewestNotificationOpensItsConversation) {
    ASSERT_EQ(call("shell_ready"), resolved(R"({"pendingLinks":0,"secretDown":false})"));
    struct Case {
        std::int64_t focus_after_ms;
        bool opens;
    };
    // The limit runs from the second notification. It is shown 1000 ms after the first, so a focus
    // 14000 ms later is already 15000 ms after the first but still opens the second's link; 16000
    // ms is too late.
    for (const Case c : {Case{14000, true}, Case{16000, false}}) {
        SCOPED_TRACE(c.focus_after_ms);
        // Emitted events pile up over the rounds, so each round compares against its own starting
        // count.
        const std::size_t emitted = app.emitted().size();
        ASSERT_EQ(notify("t", "first", std::string(kConversation)), resolved("true"));
        advance_ms(1000);
        ASSERT_EQ(notify("t", "second", std::string(kOtherConversation)), resolved("true"));
        advance_ms(c.focus_after_ms);
        focus();
        if (c.opens) {
            ASSERT_EQ(app.emitted().size(), emitted + 1);
            EXPECT_EQ(app.emitted().back().payload, R"({"url":"tallowin://c/w1/c2/m3"})");
        } else {
            EXPECT_EQ(app.emitted().size(), emitted);
        }
        // A focus empties the slot whether or not the link was still fresh enough to open.
        EXPECT_EQ(slot_link(), std::nullopt);
        // Past the duplicate window, so the next round's links count as new.
        advance_ms(5000);
    }
}

}  // namespace
}  // namespace tallowin::desktop
