/*
 * Posts notifications through NotificationService to a fake server on the session bus and checks
 * what arrives and which signals count as a click. Calls, answers and signals move only while the
 * default main context is pumped, so each test alternates between an action and a wait. Where a
 * server is wanted from the start, it must own its name before anything is shown. Clicks are
 * imitated by the server's signals and counted in clicks_ through the service's callback.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bus_test_support.hpp"
#include "fake_notification_server.hpp"
#include "main_context_pump.hpp"
#include "platform/linux/notification_service.hpp"

// Notifications on a test notification server of the session bus: what is posted, and which
// clicks count.
namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using testing::FakeNotificationServer;
using testing::pump_until;
using testing::ReceivedNotification;

constexpr const char* kIcon = "app.tallowin.desktop";

class NotificationServiceTest : public ::testing::Test {
  protected:
    NotificationServiceTest() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {}

    // Compares the count with the one from before the call, so it also works for later
    // notifications on the same server. The result is a copy and stays valid when more arrive.
    ReceivedNotification show(FakeNotificationServer& server, NotificationService& service,
                              const std::string& title, const std::string& body) {
        const std::size_t before = server.received().size();
        service.show(title, body);
        EXPECT_TRUE(pump_until([&] { return server.received().size() > before; }, 5s));
        // The id reaches the service with Notify's answer, which this lets arrive.
        pump_until([] { return false; }, 100ms);
        return server.received().back();
    }

    // Lets the signals the server sent reach the service.
    static void settle() {
        // Always takes the full 300 ms: it mostly precedes checks that nothing happened, which
        // offer no condition to wait for.
        pump_until([] { return false; }, 300ms);
    }

    GObjectPtr<GDBusConnection> bus_;
    int clicks_ = 0;
};

TEST_F(NotificationServiceTest, PostsTheTextsAsTheApplicationWithTheDefaultAction) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owns_name());
    NotificationService service(bus_.get(), kIcon, [] {});

    const auto shown = show(server, service, "Ada <Lovelace>", "a < b & c\nsecond line");
    EXPECT_EQ(shown.app_name, "Tallowin");
    // Zero means that the notification replaces no earlier one.
    EXPECT_EQ(shown.replaces_id, 0u);
    EXPECT_EQ(shown.icon, kIcon);
    EXPECT_EQ(shown.summary, "Ada <Lovelace>");
    EXPECT_EQ(shown.body, "a < b & c\nsecond line") << "a server without markup shows it as is";
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_EQ(shown.hint_count, 0u);
    EXPECT_EQ(shown.expire_timeout, -1);

    // The byte \xff cannot occur in UTF-8, so it arrives as the replacement character U+FFFD, the
    // three bytes EF BF BD.
    EXPECT_EQ(show(server, service, "t", std::string("bad \xff byte")).body,
              "bad \xef\xbf\xbd byte")
        << "a D-Bus string is UTF-8";
}

TEST_F(NotificationServiceTest, EscapesTheBodyForAServerThatReadsMarkup) {
    // "body-markup" is the capability that matters: with it a "<" in the body is sent as "&lt;",
    // without it the body goes out unchanged.
    FakeNotificationServer server({"actions", "body", "body-markup"});
    ASSERT_TRUE(server.owns_name());
    NotificationService service(bus_.get(), kIcon, [] {});

    const auto shown = show(server, service, "<b>title</b>", "<b>not bold</b> & <a href='x'>");
    EXPECT_EQ(shown.body, "&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;a href=&apos;x&apos;&gt;");
    EXPECT_EQ(shown.summary, "<b>title</b>") << "summaries are never markup";
}

TEST_F(NotificationServiceTest, OnlyTheDefaultActionOfAnOpenNotificationOfItsOwnCounts) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owns_name());
    NotificationService service(bus_.get(), kIcon, [this] { ++clicks_; });
    const std::uint32_t first = show(server, service, "one", "body").id;
    const std::uint32_t second = show(server, service, "two", "body").id;

    // Each of the two signals is wrong in one respect: the first has an id the service was not
    // given, the second a known id with an action other than "default".
    server.invoke_action(second + 10, "default");
    server.invoke_action(first, "reply");
    settle();
    EXPECT_EQ(clicks_, 0) << "another id, another action";

    server.invoke_action(first, "default");
    ASSERT_TRUE(pump_until([&] { return clicks_ == 1; }, 5s));

    // Closes the second notification while it is still unclicked, so the click that follows can be
    // ignored only because of the close.
    server.close(second);
    settle();
    server.invoke_action(second, "default");
    settle();
    EXPECT_EQ(clicks_, 1) << "a closed notification is forgotten";
}

TEST_F(NotificationServiceTest, WithoutAServerNothingIsShownAndNothingBreaks) {
    NotificationService service(bus_.get(), kIcon, [this] { ++clicks_; });
    service.show("title", "body");
    settle();
    {
        // The server appears after the failed post, so the service holds no id that this click
        // could match.
        FakeNotificationServer late;
        ASSERT_TRUE(late.owns_name());
        late.invoke_action(1, "default");
        settle();
    }
    EXPECT_EQ(clicks_, 0);

    // A null connection is accepted, and show then has to return without doing anything.
    NotificationService without_bus(nullptr, kIcon, [] {});
    without_bus.show("title", "body");
}

TEST_F(NotificationServiceTest, AServiceThatIsGoneTakesNoLateAnswer) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owns_name());
    {
        // The scope ends before the main context runs again, so the service is destroyed while its
        // post is still waiting to go out.
        NotificationService service(bus_.get(), kIcon, [this] { ++clicks_; });
        service.show("title", "body");
    }
    settle();
    ASSERT_EQ(server.received().size(), 0u) << "the post was cancelled before it was sent";
    EXPECT_EQ(clicks_, 0);
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
