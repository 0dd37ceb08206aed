#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <stdlib.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "main_context_pump.hpp"
#include "platform/linux/linux_app.hpp"
#include "platform/linux/process_environment.hpp"
#include "recording_log.hpp"
#include "runtime.hpp"
#include "state.hpp"
#include "tallowin/core/config.hpp"
#include "test_site.hpp"
#include "webview_policies.hpp"
#include "webview_script.hpp"

// Frames inside the page through the real webview and the shell's own policies: a file
// preview, and whatever that preview frames in its turn, load or are refused inside the window
// and never open anything outside; the main frame still stays on the application's pages.
namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using testing::evaluate_json;
using testing::pump_until;
using testing::RecordingLog;
using testing::TestSite;

// A plain-http server on a loopback port of its own, run by the main context; it answers
// every path with `answer` and keeps the paths it was asked for.
class LoopbackServer {
  public:
    struct Answer {
        guint status = 200;
        std::string location;
        std::string body;
    };
    using Answers = std::function<Answer(std::string_view path)>;

    explicit LoopbackServer(Answers answers) : answers_(std::move(answers)) {
        server_ = soup_server_new(nullptr, nullptr);
        soup_server_add_handler(server_, nullptr, &LoopbackServer::handle, this, nullptr);
        GError* error = nullptr;
        EXPECT_TRUE(soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error));
        if (error != nullptr) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
        GSList* uris = soup_server_get_uris(server_);
        if (uris != nullptr) {
            port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }

    std::string origin() const { return fmt::format("http://127.0.0.1:{}", port_); }
    std::size_t asked(std::string_view path) const {
        return static_cast<std::size_t>(std::ranges::count(paths_, path));
    }

  private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                       gpointer self) {
        auto& server = *static_cast<LoopbackServer*>(self);
        server.paths_.emplace_back(path);
        const Answer answer = server.answers_(path);
        soup_server_message_set_status(message, answer.status, nullptr);
        if (!answer.location.empty()) {
            soup_message_headers_replace(soup_server_message_get_response_headers(message),
                                         "Location", answer.location.c_str());
        }
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, answer.body.data(),
                                         answer.body.size());
    }

    Answers answers_;
    SoupServer* server_ = nullptr;
    int port_ = 0;
    std::vector<std::string> paths_;
};

class FramesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The browser is never launched from a test: an allowed address is logged instead.
        // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the window starts its threads.
        ::setenv("TALLOWIN_NO_OPEN", "1", 1);
        auto app = LinuxApp::create(site_.manifest(), {}, log_, {}, {});
        ASSERT_TRUE(app) << app.error().text;
        app_ = std::move(*app);
        platform::WebviewHandlers handlers = main_window_handlers(context(), chat_.origin());
        const auto on_navigation = handlers.on_navigation;
        handlers.on_navigation = [this, on_navigation](std::string_view url,
                                                       platform::NavigationFrame frame,
                                                       std::string_view original) {
            if (frame == platform::NavigationFrame::Main) {
                main_frame_reports_.emplace_back(url, original);
            }
            return on_navigation(url, frame, original);
        };
        const auto on_page_load = handlers.on_page_load;
        handlers.on_page_load = [this, on_page_load](platform::PageLoadEvent event) {
            on_page_load(event);
            loaded_ = loaded_ || event == platform::PageLoadEvent::Finished;
        };
        ASSERT_TRUE(app_->build_window(site_.manifest().windows.front(), std::move(handlers)));
        ASSERT_TRUE(pump_until([this] { return loaded_; }, 20s));
    }

    void TearDown() override {
        app_.reset();
        pump_until([] { return false; }, 100ms);
        // NOLINTNEXTLINE(concurrency-mt-unsafe): cleared once the window and its threads are gone.
        ::unsetenv("TALLOWIN_NO_OPEN");
    }

    ShellContext context() { return ShellContext{*app_, shell_, env_, log_, runtime_}; }
    WebKitWebView* view() { return app_->linux_main_window()->webview(); }

    void add_frame(const std::string& url) {
        evaluate_json(view(), fmt::format("(() => {{ const f = document.createElement('iframe');"
                                          " f.src = '{}'; document.body.appendChild(f);"
                                          " return true; }})()",
                                          url));
    }

    // What the policies logged about leaving the window.
    std::vector<std::string> outside_lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log_.lines()) {
            if (line.starts_with("navigation blocked") || line.starts_with("external link")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    LoopbackServer elsewhere_{[](std::string_view) {
        return LoopbackServer::Answer{
            .status = 200, .location = {}, .body = "<!doctype html><p>elsewhere</p>"};
    }};
    // The chat server: a preview that redirects off it, and a preview page that frames a
    // redirect of its own.
    LoopbackServer chat_{[this](std::string_view path) {
        if (path == "/api/files/f1/away.html" || path == "/api/files/f2/moved") {
            return LoopbackServer::Answer{
                .status = 302, .location = elsewhere_.origin() + "/landed.html", .body = {}};
        }
        if (path == "/leave") {
            return LoopbackServer::Answer{
                .status = 302, .location = "https://example.invalid/landed", .body = {}};
        }
        if (path == "/api/files/f3/mail.html") {
            return LoopbackServer::Answer{
                .status = 200,
                .location = {},
                .body = "<!doctype html><iframe src=\"mailto:someone@example.com\"></iframe>"};
        }
        return LoopbackServer::Answer{
            .status = 200,
            .location = {},
            .body = "<!doctype html><iframe src=\"/api/files/f2/moved\"></iframe>"};
    }};
    TestSite site_{{{"/index.html", "<!doctype html><title>frames</title><body></body>"}},
                   manifest::content_security_policy(chat_.origin())};
    RecordingLog log_;
    ProcessEnvironment env_;
    Shell shell_{core::parse_server_config(chat_.origin()),
                 [] { return std::chrono::steady_clock::now(); }};
    std::unique_ptr<LinuxApp> app_;
    bool loaded_ = false;
    // What the window told the policy of the main frame: the address and the one it began with.
    std::vector<std::pair<std::string, std::string>> main_frame_reports_;
    // Destroyed first: it waits for the tasks, which use the members above.
    Runtime runtime_{1, 1};
};

TEST_F(FramesTest, APreviewThatRedirectsOffTheServerIsRefusedInsideTheWindow) {
    add_frame(chat_.origin() + "/api/files/f1/away.html");
    ASSERT_TRUE(pump_until([&] { return chat_.asked("/api/files/f1/away.html") == 1; }, 10s));
    pump_until([] { return false; }, 1s);

    EXPECT_EQ(elsewhere_.asked("/landed.html"), 0U) << "the page's policy frames only the server";
    EXPECT_EQ(outside_lines(), std::vector<std::string>{});
}

TEST_F(FramesTest, AFrameInsideAPreviewLoadsInPlaceWhereverItRedirects) {
    add_frame(chat_.origin() + "/api/files/f2/page.html");
    EXPECT_TRUE(pump_until([&] { return elsewhere_.asked("/landed.html") == 1; }, 10s))
        << "the preview's own frame is not the page's to refuse";
    pump_until([] { return false; }, 500ms);
    EXPECT_EQ(outside_lines(), std::vector<std::string>{});
}

TEST_F(FramesTest, AMailFrameInsideAPreviewOpensNothing) {
    add_frame(chat_.origin() + "/api/files/f3/mail.html");
    ASSERT_TRUE(pump_until([&] { return chat_.asked("/api/files/f3/mail.html") == 1; }, 10s));
    pump_until([] { return false; }, 1s);

    EXPECT_EQ(outside_lines(), std::vector<std::string>{"navigation blocked"})
        << "the policy is asked about the mail frame, refuses it and opens nothing";
}

TEST_F(FramesTest, AMainFrameResponseComesWithTheAddressItsLoadBeganWith) {
    const std::string moved = chat_.origin() + "/api/files/f2/moved";
    evaluate_json(view(), fmt::format("(() => {{ location.href = '{}'; return true; }})()", moved));
    const std::pair<std::string, std::string> report{elsewhere_.origin() + "/landed.html", moved};
    EXPECT_TRUE(
        pump_until([&] { return std::ranges::count(main_frame_reports_, report) == 1; }, 10s))
        << "the response of the address it was redirected to, with the address the page asked for";
    pump_until([] { return false; }, 500ms);
    EXPECT_EQ(app_->linux_main_window()->current_url(), "tallowin-app://localhost/");
}

TEST_F(FramesTest, TheMainFrameLeavesForNoOtherPageAndTheAddressGoesOutside) {
    struct Case {
        std::string url;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        // Answered, then stopped once its response shows it is the main frame's.
        {elsewhere_.origin() + "/away.html", {"navigation blocked", "external link refused"}},
        // Never answered (the session's proxy refuses it): stopped all the same.
        {"https://example.invalid/away",
         {"navigation blocked", "external link allowed (TALLOWIN_NO_OPEN: not opened)"}},
        // Redirected to an address never answered: what goes outside is the address the page
        // asked for (plain http here, so refused), never the one it was redirected to.
        {chat_.origin() + "/leave", {"navigation blocked", "external link refused"}},
        // Forms of the page's origin that this shell serves nothing under: the asset host's http
        // form reaches whatever answers on loopback, and a blank page would stay blank.
        {"http://tallowin-app.localhost/", {"navigation blocked", "external link refused"}},
        {"https://tallowin-app.localhost/",
         {"navigation blocked", "external link allowed (TALLOWIN_NO_OPEN: not opened)"}},
        {"about:blank", {"navigation blocked"}},
    };
    const auto links_ready = [this] {
        return shell_.links.with([](const core::LinkQueue& queue) { return queue.ready; });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        shell_.links.with([](core::LinkQueue& queue) { queue.ready = true; });
        const std::size_t before = outside_lines().size();
        evaluate_json(view(),
                      fmt::format("(() => {{ location.href = '{}'; return true; }})()", c.url));
        ASSERT_TRUE(
            pump_until([&] { return outside_lines().size() >= before + c.lines.size(); }, 10s));
        pump_until([] { return false; }, 500ms);

        const std::vector<std::string> lines = outside_lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                           lines.end()),
                  c.lines);
        EXPECT_EQ(app_->linux_main_window()->current_url(), "tallowin-app://localhost/");
        EXPECT_EQ(evaluate_json(view(), "document.title"), "\"frames\"") << "the page stayed";
        EXPECT_TRUE(links_ready()) << "the page that stayed still takes its deep links";
    }
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
