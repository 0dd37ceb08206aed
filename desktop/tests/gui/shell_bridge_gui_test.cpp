/*
 * Loads a small test site into a real GTK webview and checks what the page gets back from the
 * shell's command bridge. A script sent into the page calls a command, the callback given to
 * LinuxApp::create hands it to invoke_handler with a ShellContext over the fixture's members, and
 * the answer comes back as JSON text. SetUp must have seen the page load finish and the bridge
 * object exist before a test may send a script. Waiting is done by pumping the main context until
 * a condition holds or a time limit passes.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "dispatcher.hpp"
#include "fake_notification_server.hpp"
#include "main_context_pump.hpp"
#include "main_window_events.hpp"
#include "platform/linux/linux_app.hpp"
#include "platform/linux/process_environment.hpp"
#include "recording_log.hpp"
#include "runtime.hpp"
#include "state.hpp"
#include "tallowin/core/build_info.hpp"
#include "tallowin/core/config.hpp"
#include "test_site.hpp"
#include "webview_script.hpp"

// The shell's own commands answered through the real webview, and a notification that the
// user clicks: the main window comes back and the page is sent the conversation.
namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::await_json;
using testing::evaluate_until;
using testing::FakeNotificationServer;
using testing::pump_until;
using testing::RecordingLog;
using testing::TestSite;

constexpr std::string_view kServer = "https://chat.example";

// Turns both outcomes into a value, so a rejected command can be compared like an answered one:
// the page returns either an ok or an error object. The command is quoted by the JSON writer, but
// args is pasted in as JavaScript source, so "{count: 3}" becomes an object literal and must be
// valid script.
std::string invoke(std::string_view command, std::string_view args = "undefined") {
    return fmt::format(
        "try {{ return {{ ok: await window.__TALLOWIN_SHELL__.invoke({}, {}) }}; }}"
        " catch (e) {{ return {{ error: e }}; }}",
        json(std::string(command)).dump(), args);
}

class ShellBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The callback captures this and uses the fixture's members, which is why TearDown
        // destroys the app while they still exist.
        auto app = LinuxApp::create(site_.manifest(), {}, log_,
                                    [this](platform::App& running, platform::CommandCall& call) {
                                        return invoke_handler(
                                            ShellContext{running, shell_, env_, log_, runtime_},
                                            installer_, call);
                                    },
                                    {});
        ASSERT_TRUE(app) << app.error().text;
        app_ = std::move(*app);
        platform::WebviewHandlers handlers;
        handlers.on_navigation = [](std::string_view, platform::NavigationFrame, std::string_view) {
            return true;
        };
        // Latched: once Finished has been seen, a later event of another kind cannot set it back
        // to false.
        handlers.on_page_load = [this](platform::PageLoadEvent event) {
            loaded_ = loaded_ || event == platform::PageLoadEvent::Finished;
        };
        // The handlers are moved in here, so they have to be complete before the window is built
        // and its load begins.
        ASSERT_TRUE(app_->build_window(site_.manifest().windows.front(), std::move(handlers)));
        window_ = app_->linux_main_window();
        // The comparison adds 0 or 1. Counting comes before the shell's own handler, which gets
        // the same event afterwards.
        window_->on_event([this](const platform::WindowEvent& event) {
            focus_gains_ += event.kind == platform::WindowEventKind::Focused && event.gained_focus;
            on_main_window_event(ShellContext{*app_, shell_, env_, log_, runtime_}, *window_,
                                 event);
        });
        ASSERT_TRUE(pump_until([this] { return loaded_; }, 20s));
        // The result is JSON text, so the string carries its own quotes.
        ASSERT_EQ(evaluate_until(view(), "typeof window.__TALLOWIN_SHELL__", "\"object\""),
                  "\"object\"");
    }

    void TearDown() override {
        // The condition is never true, so the pump runs for the full 100 ms and handles what the
        // app's destruction left on the main context.
        app_.reset();
        pump_until([] { return false; }, 100ms);
    }

    WebKitWebView* view() { return window_->webview(); }

    TestSite site_{{{"/index.html", "<!doctype html><title>shell</title><body></body>"}},
                   "default-src 'self'"};
    RecordingLog log_;
    ProcessEnvironment env_;
    Shell shell_{core::parse_server_config(kServer),
                 [] { return std::chrono::steady_clock::now(); }};
    // Stands in for an updater: an attempt to install gets an error and changes nothing.
    std::shared_ptr<const UpdateInstaller> installer_ =
        std::make_shared<const UpdateInstaller>(UpdateInstaller{
            [](const AvailableUpdate&, const std::function<void()>&) -> platform::Result<> {
                return std::unexpected(platform::Error{"no updates in this test"});
            },
            {}});
    std::unique_ptr<LinuxApp> app_;
    LinuxWindow* window_ = nullptr;
    bool loaded_ = false;
    // Grows for the life of the fixture, so a test compares it with an earlier reading.
    int focus_gains_ = 0;
    // Destroyed first: it waits for the tasks, which use the members above.
    Runtime runtime_{2, 2};
};

TEST_F(ShellBridgeTest, TheShellsCommandsAnswerThePage) {
    const core::ServerConfig& config = *shell_.config;
    const std::string shell_config = fmt::format(
        R"({{"ok":{{"serverOrigin":"{}","apiBase":"{}","wsBase":"{}","version":"{}","platform":"{}"}}}})",
        config.origin, config.api_base, config.ws_base, core::build_info::kVersion,
        core::build_info::kPlatformName);
    struct Case {
        std::string command;
        std::string args;
        std::string answer;
    };
    // Command names match exactly: a capital letter or a trailing space gives "not found", and
    // that space shows as two in the message. A Uint8Array travels as bytes without keys, so count
    // cannot be looked up in it.
    const std::vector<Case> cases = {
        {"shell_config", "undefined", shell_config},
        {"badge_set", "{count: 3}", R"({"ok":null})"},
        {"badge_set", "new Uint8Array([3])",
         R"({"error":"invalid args `count` for command `badge_set`: command badge_set expected a )"
         R"(value for key count but the IPC call used a bytes payload"})"},
        {"shell_ready", "undefined", R"({"ok":{"pendingLinks":0,"secretDown":false}})"},
        {"Shell_config", "undefined", R"({"error":"Command Shell_config not found"})"},
        {"shell_config ", "undefined", R"({"error":"Command shell_config  not found"})"},
    };
    for (const auto& [command, args, answer] : cases) {
        // The text as the page's JSON.stringify writes it: the keys keep the shell's order.
        EXPECT_EQ(await_json(view(), invoke(command, args)), answer) << command << " " << args;
    }
    // Checks the effect on the shell's state as well as the reply to the page.
    EXPECT_EQ(shell_.badge.with([](std::uint32_t count) { return count; }), 3u);
}

TEST_F(ShellBridgeTest, AClickedNotificationRaisesTheWindowAndOpensItsConversation) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owns_name());
    // The listener is in place before shell_ready is called, so a link sent from then on lands in
    // window.links. The "true" compared here is the answer of notify_show, the last call.
    ASSERT_EQ(
        await_json(view(),
                   "window.links = [];"
                   " await window.__TALLOWIN_SHELL__.listen('shell://link',"
                   "   e => window.links.push(e.payload));"
                   " await window.__TALLOWIN_SHELL__.invoke('shell_ready');"
                   " return await window.__TALLOWIN_SHELL__.invoke('notify_show',"
                   "   {title: 'Ada', body: 'a < b', link: 'tallowin://c/w1/c1', tag: 'c1'});"),
        "true");
    // Asserted, because front() below needs a recorded notification.
    ASSERT_TRUE(pump_until([&] { return server.received().size() == 1; }, 5s));
    const auto shown = server.received().front();
    EXPECT_EQ(shown.summary, "Ada");
    EXPECT_EQ(shown.body, "a < b");

    ASSERT_TRUE(window_->hide());
    // Lets focus changes caused by hiding arrive before the count is read, so that they are not
    // taken for the raise.
    pump_until([] { return false; }, 200ms);
    const int gains = focus_gains_;
    // Plays the user's click: "default" is the action key that notification servers send when the
    // notification itself is clicked.
    server.invoke_action(shown.id, "default");

    ASSERT_TRUE(pump_until([&] { return focus_gains_ > gains; }, 5s));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window_->gtk_window())));
    // The link reaches the page asynchronously, so the script is evaluated until it matches. The
    // whole array is compared: one link, with its address unchanged.
    EXPECT_EQ(evaluate_until(view(), "window.links", R"([{"url":"tallowin://c/w1/c1"}])"),
              R"([{"url":"tallowin://c/w1/c1"}])");
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
