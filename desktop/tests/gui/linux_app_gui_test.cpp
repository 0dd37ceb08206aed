/*
 * Runs a real LinuxApp with a live webview and checks both what the shell's handlers are asked and
 * what the page and window do afterwards. SetUp creates the application, then a test builds the
 * main window, whose handlers write each callback into seen_ and answer from the fixture's flags.
 * A test then provokes something through a script or a GTK call and pumps the default main context
 * until seen_ shows it, since callbacks arrive only while that context runs. The flags and the
 * download directory are read at each callback, so a test has to set them before the event they
 * should affect.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "main_context_pump.hpp"
#include "manifest/hosting_manifest.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/linux_app.hpp"
#include "recording_log.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

using namespace std::chrono_literals;
using testing::pump_until;
using testing::RecordingLog;

// Both deadlines are upper bounds, not sleeps: pump_until returns as soon as its condition holds,
// so a long value costs time only in a test that fails.
constexpr auto kLoadDeadline = 20s;
constexpr auto kScriptDeadline = 10s;

// Built on the first call and shared by the tests after it, so the reference and whatever is taken
// from it, such as a window entry, stay valid for the whole run.
const manifest::HostingManifest& built_manifest() {
    static const manifest::HostingManifest manifest = [] {
        auto built = manifest::build_hosting_manifest(std::nullopt);
        EXPECT_TRUE(built) << built.error();
        return std::move(*built);
    }();
    return manifest;
}

// What the window's handlers saw.
struct Seen {
    // Filled together with navigation_frames, in the same order, for the checks that count by
    // address alone.
    std::vector<std::string> navigations;
    // Each navigation's address with the frame the webview named for it.
    std::vector<std::pair<std::string, platform::NavigationFrame>> navigation_frames;
    std::vector<std::string> new_windows;
    // Copied before the handler overwrites the destination, so each entry still holds the file
    // name the page suggested.
    std::vector<platform::DownloadRequest> download_requests;
    std::vector<platform::DownloadFinished> downloads_finished;
    std::vector<platform::PageLoadEvent> page_loads;
    std::vector<platform::WindowEvent> window_events;
};

// The handlers it installs capture the fixture itself, so the application must be gone before the
// fixture's members are; TearDown sees to that.
class LinuxAppTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, which is why the tests use app_
    // without checking it.
    void SetUp() override {
        auto app = LinuxApp::create(built_manifest(), {}, log_, {}, {});
        ASSERT_TRUE(app) << app.error().text;
        app_ = std::move(*app);
    }

    void TearDown() override {
        app_.reset();
        // The condition never holds, so this runs the context for the full 100 ms. The default
        // context is shared by the whole process, and work left on it by the application's end
        // would otherwise run in the next test.
        pump_until([] { return false; }, 100ms);
    }

    // The policies of the shell in their simplest form: the application's own pages only,
    // downloads into `download_dir_` unless `refuse_downloads_`.
    platform::WebviewHandlers recording_handlers() {
        platform::WebviewHandlers handlers;
        handlers.on_navigation = [this](std::string_view url, platform::NavigationFrame frame,
                                        std::string_view) {
            // Recorded before the decision, so refused navigations are seen as well.
            seen_.navigations.emplace_back(url);
            seen_.navigation_frames.emplace_back(url, frame);
            return url.starts_with("tallowin-app://localhost/") || allow_every_navigation_;
        };
        handlers.on_new_window = [this](std::string_view url) {
            seen_.new_windows.emplace_back(url);
        };
        handlers.on_download_request = [this](platform::DownloadRequest& request) {
            seen_.download_requests.push_back(request);
            // Replaces the suggested name with a fixed one, so a test can tell that the file was
            // saved where the policy said and not where the page asked.
            request.destination = download_dir_ / "saved.txt";
            return !refuse_downloads_;
        };
        handlers.on_download_finished = [this](const platform::DownloadFinished& finished) {
            seen_.downloads_finished.push_back(finished);
        };
        handlers.on_page_load = [this](platform::PageLoadEvent event) {
            seen_.page_loads.push_back(event);
        };
        return handlers;
    }

    // Needs app_ and uses the first window of the manifest. The webview handlers go in with the
    // build, so they can record the very first load; the window-event handler is attached only
    // once the window exists.
    LinuxWindow& build_main_window() {
        auto built = app_->build_window(built_manifest().windows.front(), recording_handlers());
        EXPECT_TRUE(built);
        LinuxWindow* window = app_->linux_main_window();
        window->on_event(
            [this](const platform::WindowEvent& event) { seen_.window_events.push_back(event); });
        return *window;
    }

    // Counts finished loads since the window was built, not since this call: the first page makes
    // 1, so a test that then navigates waits for 2.
    bool wait_for_page_loads(std::size_t finished) {
        return pump_until(
            [&] {
                return std::ranges::count(seen_.page_loads, platform::PageLoadEvent::Finished) >=
                       static_cast<std::ptrdiff_t>(finished);
            },
            kLoadDeadline);
    }

    LinuxWindow& open_page() {
        LinuxWindow& window = build_main_window();
        // EXPECT instead of ASSERT, because ASSERT works only in functions returning void. After a
        // timeout the failure is recorded and the test goes on.
        EXPECT_TRUE(wait_for_page_loads(1));
        return window;
    }

    // JSON.stringify of `expression` in the main page, or nothing when it failed.
    std::optional<std::string> evaluate(const std::string& expression) {
        // Lives on this stack frame and is handed to the callback as its data pointer, since a
        // lambda passed as a C callback can capture nothing.
        struct Outcome {
            bool done = false;
            std::optional<std::string> json;
        } outcome;
        // The argument must be an expression, so tests wrap statements in a function that is
        // called at once. Text comes back quoted, a title Tallowin as "\"Tallowin\"", while an
        // undefined value comes back as the bare word undefined.
        const std::string script = "JSON.stringify(" + expression + ")";
        webkit_web_view_evaluate_javascript(
            app_->linux_main_window()->webview(), script.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto& out = *static_cast<Outcome*>(data);
                // Set before the result is looked at, so a script that throws ends the wait at
                // once and leaves json empty.
                out.done = true;
                JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view),
                                                                             result, nullptr);
                if (value != nullptr) {
                    GCharPtr text(jsc_value_to_string(value));
                    out.json = text.get();
                    // The finish call hands over a reference, which has to be released here; the
                    // text is a separate allocation that GCharPtr frees.
                    g_object_unref(value);
                }
            },
            &outcome);
        pump_until([&] { return outcome.done; }, kScriptDeadline);
        return outcome.json;
    }

    // Evaluates `expression` until it gives `expected`; the last value otherwise.
    std::optional<std::string> evaluate_until(const std::string& expression,
                                              const std::string& expected) {
        std::optional<std::string> last;
        // Each check is a complete evaluate, which pumps the same context in a nested call. The
        // outer deadline is looked at only between evaluations, so one that starts just before 10
        // s and hangs for its own 10 s stretches the wait to nearly 20 s.
        pump_until(
            [&] {
                last = evaluate(expression);
                return last == expected;
            },
            kScriptDeadline);
        return last;
    }

    // Runs the main context until the tasks posted so far have run.
    void drain_posted_tasks() {
        // Relies on posted tasks running in the order they were posted: once this marker has run,
        // the earlier ones have run too.
        bool ran = false;
        app_->post_to_main([&] { ran = true; });
        pump_until([&] { return ran; }, 5s);
    }

    // The application gets it by reference, as its mutex makes it uncopyable. Declared before
    // app_, it is destroyed after it.
    RecordingLog log_;
    // seen_ is declared later and would be destroyed first, so the handlers depend on TearDown
    // resetting this pointer explicitly.
    std::unique_ptr<LinuxApp> app_;
    Seen seen_;
    bool allow_every_navigation_ = false;
    bool refuse_downloads_ = false;
    std::filesystem::path download_dir_ = std::filesystem::temp_directory_path();
};

TEST_F(LinuxAppTest, ServesTheEmbeddedPageAsASecureContextUnderItsPolicy) {
    LinuxWindow& window = open_page();

    EXPECT_EQ(window.current_url(), "tallowin-app://localhost/");
    EXPECT_EQ(seen_.page_loads.front(), platform::PageLoadEvent::Started);
    EXPECT_EQ(evaluate("document.title"), "\"Tallowin\"");
    // Polled, because the module script may set the theme after the load is reported as finished.
    EXPECT_EQ(evaluate_until("document.documentElement.dataset.theme ?? null", "\"light\""),
              "\"light\"")
        << "the page's module script ran and applied its theme";
    EXPECT_EQ(evaluate("window.isSecureContext"), "true");

    // evaluate does not wait for promises, so the script only starts the request and leaves the
    // header in a global, which the next step polls.
    ASSERT_EQ(evaluate("(() => { fetch('/').then(r => {"
                       " window.policyHeader = r.headers.get('Content-Security-Policy'); });"
                       " return true; })()"),
              "true");
    // evaluate answers in JSON, so the expected policy is dumped as JSON too, which gives it the
    // same quotes and escapes. Until the header arrives the global is undefined and matches
    // nothing.
    EXPECT_EQ(evaluate_until("window.policyHeader",
                             nlohmann::json(built_manifest().content_security_policy).dump()),
              nlohmann::json(built_manifest().content_security_policy).dump())
        << "the page shell comes with the manifest's policy as its header";

    // An inline script that is allowed runs during appendChild, so typeof would already be
    // "boolean" here and no wait is needed.
    EXPECT_EQ(evaluate("(() => { const s = document.createElement('script');"
                       " s.textContent = 'window.inlineRan = true';"
                       " document.head.appendChild(s); return typeof window.inlineRan; })()"),
              "\"undefined\"")
        << "the policy keeps inline scripts from running";
}

TEST_F(LinuxAppTest, AnswersAClientRouteWithThePageShell) {
    LinuxWindow& window = open_page();
    webkit_web_view_load_uri(window.webview(), "tallowin-app://localhost/c/w1/c1");
    // Two, because the load of the first page is still in the count.
    ASSERT_TRUE(wait_for_page_loads(2));

    EXPECT_EQ(window.current_url(), "tallowin-app://localhost/c/w1/c1");
    EXPECT_EQ(evaluate("document.title"), "\"Tallowin\"");
    EXPECT_EQ(seen_.navigations.back(), "tallowin-app://localhost/c/w1/c1");
}

TEST_F(LinuxAppTest,
       NavigationsGoThroughThePolicyWithTheirFrameAndFramesOutsideThePagesSourcesNeverLoad) {
    using platform::NavigationFrame;
    LinuxWindow& window = open_page();
    const std::pair<std::string, NavigationFrame> page_response{"tallowin-app://localhost/",
                                                                NavigationFrame::Main};
    // Counts the pair and not the address, so the same address put to the policy with another
    // frame value is left out.
    EXPECT_EQ(std::ranges::count(seen_.navigation_frames, page_response), 1)
        << "the page's own response is put to the policy as the main frame's";

    // The foreign frame is inserted before the application's own one. Waiting for the second
    // frame's response therefore gives the first one time to show up before its absence is
    // checked.
    evaluate(
        "(() => { const f = document.createElement('iframe');"
        " f.src = 'http://example.invalid/frame'; document.body.appendChild(f);"
        " const g = document.createElement('iframe');"
        " g.src = 'tallowin-app://localhost/robots.txt'; document.body.appendChild(g);"
        " return true; })()");
    const std::string robots = "tallowin-app://localhost/robots.txt";
    ASSERT_TRUE(pump_until(
        [&] {
            return std::ranges::count(seen_.navigation_frames,
                                      std::pair{robots, NavigationFrame::Sub});
        },
        kScriptDeadline))
        << "a frame's response is put to the policy as a frame's";
    // One frame load is put to the policy twice, first as Unknown and then, with its response, as
    // Sub.
    EXPECT_EQ(
        std::ranges::count(seen_.navigation_frames, std::pair{robots, NavigationFrame::Unknown}), 1)
        << "before its response the frame is not known";
    EXPECT_EQ(std::ranges::count(seen_.navigations, "http://example.invalid/frame"), 0)
        << "the page's policy (frame-src) stops a frame outside its sources before WebKit asks";

    evaluate("(() => { location.href = 'https://example.invalid/away'; return true; })()");
    ASSERT_TRUE(pump_until(
        [&] { return std::ranges::count(seen_.navigations, "https://example.invalid/away"); },
        kScriptDeadline));
    // The wait above ends once the handler has been asked, which can be before its refusal has
    // taken effect.
    drain_posted_tasks();
    EXPECT_EQ(window.current_url(), "tallowin-app://localhost/");
    EXPECT_EQ(evaluate("document.title"), "\"Tallowin\"") << "the page stayed";
}

TEST_F(LinuxAppTest, NewWindowsAreReportedAndNeverOpened) {
    LinuxWindow& window = open_page();
    // Only the list itself belongs to the caller, not the windows in it, so g_list_free is enough.
    GList* before = gtk_window_list_toplevels();
    const guint toplevels = g_list_length(before);
    g_list_free(before);
    // Without a click of the user WebKit's pop-up blocker would stop the requests before the
    // policy sees them.
    webkit_settings_set_javascript_can_open_windows_automatically(
        webkit_web_view_get_settings(window.webview()), TRUE);

    EXPECT_EQ(evaluate("window.open('https://example.invalid/new') === null"), "true");
    // The navigation policy would accept this address, yet it gets no window either: window.open
    // returns null for the application's own pages as well.
    EXPECT_EQ(evaluate("window.open('tallowin-app://localhost/settings', '_blank') === null"),
              "true");
    // The page itself hands clicked https links to other sites to the shell; a plain http link is
    // left to WebKit, which asks for a new window.
    evaluate(
        "(() => { const a = document.createElement('a'); a.target = '_blank';"
        " a.href = 'http://example.invalid/link'; document.body.appendChild(a); a.click();"
        " return true; })()");
    // Waits for at least three and compares the exact list only after draining, so a request
    // reported twice fails the comparison.
    ASSERT_TRUE(pump_until([&] { return seen_.new_windows.size() >= 3; }, kScriptDeadline));
    drain_posted_tasks();

    EXPECT_EQ(seen_.new_windows, (std::vector<std::string>{"https://example.invalid/new",
                                                           "tallowin-app://localhost/settings",
                                                           "http://example.invalid/link"}))
        << "each request once, whichever way WebKit reports it";
    GList* after = gtk_window_list_toplevels();
    EXPECT_EQ(g_list_length(after), toplevels);
    g_list_free(after);
}

// The content is made in the page, so the download needs no server. The download attribute
// supplies the suggested name, and the function returns true to give evaluate a value.
constexpr const char* kDownloadABlob =
    "(() => { const a = document.createElement('a');"
    " a.href = URL.createObjectURL(new Blob(['hello'], {type: 'text/plain'}));"
    " a.download = 'report.txt'; document.body.appendChild(a); a.click(); return true; })()";

// Gives each test an empty directory of its own, so that finding it empty, or finding saved.txt in
// it, says something about this test alone.
class LinuxAppDownloadTest : public LinuxAppTest {
  protected:
    void SetUp() override {
        LinuxAppTest::SetUp();
        // mkdtemp replaces the X characters in place, so this has to be a writable array;
        // afterwards it holds the real path.
        char pattern[] = "/tmp/tallowin-downloads-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        download_dir_ = pattern;
    }
    void TearDown() override {
        // The application goes first, so nothing of it is still writing when the directory is
        // removed.
        LinuxAppTest::TearDown();
        std::filesystem::remove_all(download_dir_);
    }
};

TEST_F(LinuxAppDownloadTest, SavesAnAllowedDownloadWhereThePolicyPutIt) {
    open_page();
    evaluate(kDownloadABlob);
    ASSERT_TRUE(pump_until([&] { return !seen_.downloads_finished.empty(); }, kScriptDeadline));

    ASSERT_EQ(seen_.download_requests.size(), 1u);
    const auto& request = seen_.download_requests.front();
    EXPECT_TRUE(request.url.starts_with("blob:tallowin-app://localhost/")) << request.url;
    // The recorded copy keeps report.txt, although the file itself lands in saved.txt.
    EXPECT_EQ(request.destination.filename(), "report.txt") << "the page's suggested name";
    EXPECT_TRUE(seen_.downloads_finished.front().success);
    EXPECT_EQ(seen_.downloads_finished.front().url, request.url);
    std::ifstream saved(download_dir_ / "saved.txt");
    std::stringstream content;
    content << saved.rdbuf();
    EXPECT_EQ(content.str(), "hello");
}

TEST_F(LinuxAppDownloadTest, CancelsARefusedDownload) {
    refuse_downloads_ = true;
    open_page();
    evaluate(kDownloadABlob);
    ASSERT_TRUE(pump_until([&] { return !seen_.download_requests.empty(); }, kScriptDeadline));
    // That something does not happen cannot be waited for, so a wrongly continued download gets a
    // fixed 500 ms to show itself.
    pump_until([] { return false; }, 500ms);

    EXPECT_TRUE(seen_.downloads_finished.empty());
    EXPECT_TRUE(std::filesystem::is_empty(download_dir_));
}

TEST_F(LinuxAppTest, BuildsTheWindowFromItsEntryAndReportsACloseWithoutClosing) {
    LinuxWindow& window = open_page();
    const auto& entry = built_manifest().windows.front();
    EXPECT_EQ(window.label(), "main");
    EXPECT_STREQ(gtk_window_get_title(window.gtk_window()), entry.title.c_str());
    gint width = 0;
    gint height = 0;
    gtk_window_get_default_size(window.gtk_window(), &width, &height);
    EXPECT_EQ(width, 1200);
    EXPECT_EQ(height, 800);
    // The size request of the webview is what keeps the window from shrinking below 800 by 560;
    // the default size above is only what it opens with.
    gtk_widget_get_size_request(GTK_WIDGET(window.webview()), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 560);
    GdkPixbuf* icon = gtk_window_get_icon(window.gtk_window());
    ASSERT_NE(icon, nullptr) << "the manifest's default icon";
    EXPECT_EQ(gdk_pixbuf_get_width(icon), static_cast<int>(built_manifest().default_icon.width));

    // The focus flag is compared for each kind, so a close request has to be looked up with false.
    const auto saw = [&](platform::WindowEventKind kind, bool gained) {
        return std::ranges::any_of(seen_.window_events, [&](const platform::WindowEvent& event) {
            return event.kind == kind && event.gained_focus == gained;
        });
    };
    ASSERT_TRUE(window.set_focus());
    EXPECT_TRUE(pump_until([&] { return saw(platform::WindowEventKind::Focused, true); }, 5s));

    // The request is delivered through the main loop, hence the wait. GTK would destroy the window
    // by default, so its still being visible shows that the close was only reported.
    gtk_window_close(window.gtk_window());
    ASSERT_TRUE(
        pump_until([&] { return saw(platform::WindowEventKind::CloseRequested, false); }, 5s));
    EXPECT_NE(window.gtk_window(), nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window.gtk_window())));

    EXPECT_TRUE(window.hide());
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(window.gtk_window())));
    EXPECT_TRUE(window.show());
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window.gtk_window())));
}

TEST_F(LinuxAppTest, RequestExitEndsTheLoopWithItsCodeAfterClosingTheView) {
    LinuxWindow& window = open_page();
    // Posted before the loop starts, so the exit is requested from inside the running loop.
    app_->post_to_main([this] { app_->request_exit(7); });
    // A loop that did not end would be ended here with another code.
    const guint guard = g_timeout_add_seconds(
        10, [](gpointer app) { return static_cast<LinuxApp*>(app)->request_exit(99), 0; },
        app_.get());

    EXPECT_EQ(app_->run_loop(), 7);
    // The timer holds a raw pointer to the application, so it must not outlive this test.
    g_source_remove(guard);
    // The window object outlives its view: after the exit its methods answer with null, an empty
    // string or false.
    EXPECT_EQ(window.webview(), nullptr);
    EXPECT_EQ(window.current_url(), "");
    EXPECT_FALSE(window.show());
}

TEST_F(LinuxAppTest, LaunchUrlsAreTheApplicationsLinksAmongTheArguments) {
    // A second application beside the fixture's, which builds no window. "--x" is dropped, and the
    // scheme matches in either case while the link keeps its spelling.
    auto app = LinuxApp::create(built_manifest(),
                                {"--x", "tallowin://c/w1/c1", "TALLOWIN://invite/t"}, log_, {}, {});
    ASSERT_TRUE(app);
    EXPECT_EQ((*app)->launch_urls(),
              (std::vector<std::string>{"tallowin://c/w1/c1", "TALLOWIN://invite/t"}));
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
