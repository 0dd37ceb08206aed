#include "webview_policies.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell_test_support.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebviewPoliciesTest : public testing::ShellTest {
  protected:
    void SetUp() override { set_up_application(); }

    // The destination a download request ends with, or nothing when it was cancelled.
    std::optional<std::filesystem::path> download(std::string url,
                                                  std::filesystem::path suggested = "/tmp/a.txt") {
        platform::DownloadRequest request{std::move(url), std::move(suggested)};
        if (!window().request_download(request)) {
            return std::nullopt;
        }
        return request.destination;
    }
};

TEST_F(WebviewPoliciesTest, NavigationStaysOnTheApplicationsOwnPage) {
    EXPECT_TRUE(window().navigate("tallowin-app://localhost/conversations"));
    EXPECT_TRUE(window().navigate("TALLOWIN-APP://localhost/", platform::NavigationFrame::Unknown));
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(app.opened_urls, IsEmpty());
}

// The origin test takes these as the page's own, but this shell serves its page only under its
// own scheme: the asset host's http form reaches whatever listens on loopback, and a window sent
// to a blank page stays blank. A frame inside the page that sends the top window there is the
// main frame's navigation to the webview.
TEST_F(WebviewPoliciesTest, ThePageLeavesForNoFormOfItsOriginThatThisShellDoesNotServe) {
    using platform::NavigationFrame;
    struct Case {
        const char* url;
        // Before the response: an http address is asked about again once its frame is known.
        bool before_the_response;
        std::vector<std::string> lines;
        std::vector<std::string> opened;
    };
    // A table: each case on its own lines.
    // clang-format off
    const Case cases[] = {
        {"http://tallowin-app.localhost/", true,
         {"navigation blocked", "external link refused"}, {}},
        {"HTTP://TALLOWIN-APP.LOCALHOST/c/c_general", true,
         {"navigation blocked", "external link refused"}, {}},
        {"https://tallowin-app.localhost/", true,
         {"navigation blocked"}, {"https://tallowin-app.localhost/"}},
        // No response ever tells its frame: stopped before one, and never opened.
        {"about:blank", false, {"navigation blocked"}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        log.clear();
        app.opened_urls.clear();
        EXPECT_EQ(window().navigate(c.url, NavigationFrame::Unknown), c.before_the_response);
        if (c.before_the_response) {
            EXPECT_FALSE(window().navigate(c.url, NavigationFrame::Main));
        }
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_EQ(app.opened_urls, c.opened);
        EXPECT_TRUE(window().navigate(c.url, NavigationFrame::Sub)) << "a frame inside the page";
    }
}

TEST_F(WebviewPoliciesTest, AForeignHttpsNavigationIsStoppedAndOpensInTheBrowser) {
    EXPECT_FALSE(window().navigate("https://example.org/page"));
    EXPECT_THAT(log.lines(), ElementsAre("navigation blocked"));
    EXPECT_THAT(app.opened_urls, ElementsAre("https://example.org/page"));
}

TEST_F(WebviewPoliciesTest, APlainHttpNavigationIsStoppedAndOpensNothing) {
    EXPECT_FALSE(window().navigate("http://example.org/"));
    EXPECT_THAT(log.lines(), ElementsAre("navigation blocked", "external link refused"));
    EXPECT_THAT(app.opened_urls, IsEmpty());
}

TEST_F(WebviewPoliciesTest, TheChatServersOwnPagesAreNotTheApplications) {
    EXPECT_FALSE(window().navigate("https://chat.example/login"));
    EXPECT_THAT(app.opened_urls, ElementsAre("https://chat.example/login"));
}

// The webview asks about a navigation first without its frame, then again with it once the
// response arrives; an address of another scheme gets no response, so it is asked once.
TEST_F(WebviewPoliciesTest, EachNavigationIsDecidedForItsFrameOnceTheWebviewKnowsIt) {
    using platform::NavigationFrame;
    struct Case {
        const char* name;
        const char* url;
        NavigationFrame frame;
        bool before_the_response;
        bool with_the_frame;
        std::vector<std::string> lines;
        std::vector<std::string> opened;
    };
    // A table: each case on its own lines.
    // clang-format off
    const Case cases[] = {
        {"the application's page", "tallowin-app://localhost/c/c_general", NavigationFrame::Main,
         true, true, {}, {}},
        {"a preview of the chat server", "https://chat.example/api/files/f1/plan.pdf?ft=t",
         NavigationFrame::Sub, true, true, {}, {}},
        {"a frame inside a preview, anywhere", "https://example.org/embedded",
         NavigationFrame::Sub, true, true, {}, {}},
        {"a plain-http frame inside a preview", "http://127.0.0.1:8788/landed.html",
         NavigationFrame::Sub, true, true, {}, {}},
        {"another site in the main frame", "https://example.org/page", NavigationFrame::Main,
         true, false, {"navigation blocked"}, {"https://example.org/page"}},
        {"a look-alike of the server in the main frame", "https://chat.example.evil/x",
         NavigationFrame::Main, true, false, {"navigation blocked"},
         {"https://chat.example.evil/x"}},
        {"plain http in the main frame", "HTTP://example.org/", NavigationFrame::Main, true,
         false, {"navigation blocked", "external link refused"}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        app.opened_urls.clear();
        EXPECT_EQ(window().navigate(c.url, NavigationFrame::Unknown), c.before_the_response);
        EXPECT_EQ(window().navigate(c.url, c.frame), c.with_the_frame);
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_EQ(app.opened_urls, c.opened);
    }
}

// An address of another scheme gets no response that would tell its frame: it may be a frame
// inside a preview (an iframe of a mail link), so it is stopped and opens nothing. A mail link
// the user clicks leaves through the page's own link handling instead.
TEST_F(WebviewPoliciesTest, AnAddressWithoutAResponseInAFrameNotKnownYetIsStoppedUnopened) {
    for (const char* url : {"mailto:ann@example.org", "MAILTO:ann@example.org",
                            "ftp://example.org/file", "tel:+15551234"}) {
        SCOPED_TRACE(url);
        log.clear();
        EXPECT_FALSE(window().navigate(url, platform::NavigationFrame::Unknown));
        EXPECT_THAT(log.lines(), ElementsAre("navigation blocked"));
        EXPECT_THAT(app.opened_urls, IsEmpty());
    }
}

// The window follows a main-frame load's redirects before its response tells the frame; what
// goes to the browser is the address the load began with, so the browser makes the first
// request itself (a sign-in that binds its redirect to it keeps working).
TEST_F(WebviewPoliciesTest, AStoppedMainFrameResponseOpensTheAddressTheLoadBeganWith) {
    EXPECT_FALSE(window().navigate("https://id.example.org/consent?code=1",
                                   platform::NavigationFrame::Main,
                                   "https://provider.example/authorize?state=s1"));
    EXPECT_THAT(log.lines(), ElementsAre("navigation blocked"));
    EXPECT_THAT(app.opened_urls, ElementsAre("https://provider.example/authorize?state=s1"));
}

TEST_F(WebviewPoliciesTest, TheChatServersFileInTheMainFrameIsStoppedOnceItsFrameIsKnown) {
    EXPECT_FALSE(window().navigate("https://chat.example/api/files/f1/plan.pdf",
                                   platform::NavigationFrame::Main));
    EXPECT_THAT(log.lines(), ElementsAre("navigation blocked"));
    EXPECT_THAT(app.opened_urls, ElementsAre("https://chat.example/api/files/f1/plan.pdf"));
}

TEST_F(WebviewPoliciesTest, ANewWindowIsNeverOpenedEvenForTheApplicationsOrigin) {
    window().request_new_window("https://example.org/");
    window().request_new_window("tallowin-app://localhost/");
    EXPECT_THAT(log.lines(),
                ElementsAre("new window blocked", "new window blocked", "external link refused"));
    EXPECT_THAT(app.opened_urls, ElementsAre("https://example.org/"));
}

TEST_F(WebviewPoliciesTest, DownloadsComeOnlyFromThePageOrTheChatServer) {
    struct Case {
        const char* url;
        bool admitted;
    };
    const Case cases[] = {
        {"blob:tallowin-app://localhost/1b2c", true},
        {"blob:https://example.org/1b2c", false},
        {"blob:http://tallowin-app.localhost/1b2c", false},
        {"BLOB:tallowin-app://localhost/1b2c", false},
        {"https://chat.example/files/report.pdf", true},
        {"https://chat.example/", true},
        {"https://chat.example", false},
        {"https://chat.example.evil/files/a", false},
        {"https://chat.example:8443/files/a", false},
        {"https://example.org/files/a", false},
        {"https://chat.example/files/a b", false},
        {"https://chat.example/files/a\u00a0b", false},
        {"https://chat.example/files/a\u0085", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        log.clear();
        const auto destination = download(c.url);
        EXPECT_EQ(destination.has_value(), c.admitted);
        if (!c.admitted) {
            EXPECT_THAT(log.lines(), ElementsAre("download refused"));
        }
    }
}

TEST_F(WebviewPoliciesTest, ADownloadIsSavedUnderAUniqueCleanedNameInTheDownloadsFolder) {
    app.downloads = "/home/u/Downloads";
    app.existing_paths = {"/home/u/Downloads/_con.txt", "/home/u/Downloads/_con (1).txt"};
    EXPECT_EQ(download("https://chat.example/f/1", "/tmp/x/con.txt"),
              "/home/u/Downloads/_con (2).txt");
    EXPECT_EQ(download("https://chat.example/f/2", "/tmp/x/report.pdf"),
              "/home/u/Downloads/report.pdf");
}

TEST_F(WebviewPoliciesTest, WithoutADownloadsFolderTheDownloadIsRefused) {
    app.downloads = std::unexpected(platform::Error{"XDG_DOWNLOAD_DIR not set"});
    EXPECT_EQ(download("https://chat.example/f/1"), std::nullopt);
    EXPECT_THAT(log.lines(), ElementsAre("download refused: no downloads folder"));
}

TEST(DownloadPolicyWithoutServerTest, ARefusedServerAddressAdmitsOnlyTheApplicationsBlobs) {
    fake::FakeApp app;
    fake::FakeEnvironment env;
    fake::FakeLog log;
    Shell shell(core::parse_server_config("http://chat.example"),
                [] { return std::chrono::steady_clock::time_point{}; });
    Runtime runtime(1, 1);
    const ShellContext context{app, shell, env, log, runtime};
    platform::DownloadRequest from_server{"http://chat.example/f", "a"};
    platform::DownloadRequest blob{"blob:tallowin-app://localhost/x", "a"};
    platform::DownloadRequest anything{"/f", "a"};
    EXPECT_FALSE(on_download(context, "", from_server));
    EXPECT_FALSE(on_download(context, "", anything));
    EXPECT_TRUE(on_download(context, "", blob));
}

}  // namespace
}  // namespace tallowin::desktop
