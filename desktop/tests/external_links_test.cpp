/*
 * Checks which addresses open_external_url hands to the platform's opener and how each outcome is
 * reported. An allowed address is opened exactly as given. A refused one opens nothing, answers
 * "not_allowed" and leaves a log line without the address. The environment variable
 * TALLOWIN_NO_OPEN suppresses the opening but not the check before it.
 */
#include "external_links.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell_test_support.hpp"

namespace tallowin::desktop {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ExternalLinksTest : public testing::ShellTest {};

// "https://a.example/" followed by 'x' up to `bytes` bytes.
std::string https_of_length(std::size_t bytes) {
    std::string url = "https://a.example/";
    // The prefix is 18 bytes long, so a smaller size would cut into the host.
    url.resize(bytes, 'x');
    return url;
}

TEST_F(ExternalLinksTest, OnlyHttpsWithoutUserinfoAndRealMailLinksMayLeave) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {https_of_length(2048), true},
        {https_of_length(2049), false},
        {"", false},
        {"https://example.org", true},
        {"HTTPS://example.org/a?b#c", true},
        {"https://example.org/@user", true},
        {"https://example.org?to=a@b", true},
        {"https://example.org#a@b", true},
        {"https://user@example.org/", false},
        {"https://user:pw@example.org/", false},
        {"https:///path", false},
        {"https://", false},
        {"https:example.org", false},
        {"http://example.org/", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"tallowin-app://localhost/", false},
        {"example.org", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"mailto:a@b", true},
        {"MAILTO:a@b", true},
        {"https://example.org/a b", false},
        {"https://example.org/\u00a0", false},
        {"https://example.org/\t", false},
        {"https://example.org/\u0085", false},
    };
    for (const Case& c : cases) {
        // Keeps the 2048-byte cases from flooding a failure message.
        SCOPED_TRACE(c.url.substr(0, 60));
        // The fakes live as long as the test, so each case has to start from an empty list and
        // log.
        app.opened_urls.clear();
        log.clear();
        const auto result = open_external_url(context(), c.url);
        EXPECT_EQ(result.has_value(), c.allowed);
        if (c.allowed) {
            EXPECT_THAT(app.opened_urls, ElementsAre(c.url));
            EXPECT_THAT(log.lines(), IsEmpty());
        } else {
            EXPECT_EQ(result.error(), "not_allowed");
            EXPECT_THAT(app.opened_urls, IsEmpty());
            EXPECT_THAT(log.lines(), ElementsAre("external link refused"));
        }
    }
}

TEST_F(ExternalLinksTest, AnOpenerFailureIsAnsweredWithItsText) {
    app.fail_open_url = "no handler for https";
    const auto result = open_external_url(context(), "https://example.org/");
    ASSERT_FALSE(result);
    // The "open: " prefix tells a failure of the opener apart from a refusal by the check.
    EXPECT_EQ(result.error(), "open: no handler for https");
}

TEST_F(ExternalLinksTest, NoOpenAllowsWithoutOpeningEvenWhenEmpty) {
    // Being set is what counts here, not the value.
    env.set("TALLOWIN_NO_OPEN", "");
    EXPECT_TRUE(open_external_url(context(), "https://example.org/"));
    EXPECT_THAT(app.opened_urls, IsEmpty());
    EXPECT_THAT(log.lines(), ElementsAre("external link allowed (TALLOWIN_NO_OPEN: not opened)"));
    // A refused address is still refused.
    EXPECT_EQ(open_external_url(context(), "http://example.org/").error(), "not_allowed");
}

TEST_F(ExternalLinksTest, NoOpenIsReadAtEveryCall) {
    env.set("TALLOWIN_NO_OPEN", "1");
    EXPECT_TRUE(open_external_url(context(), "https://example.org/"));
    env.unset("TALLOWIN_NO_OPEN");
    EXPECT_TRUE(open_external_url(context(), "https://example.org/"));
    // The single entry comes from the second call: removing the variable takes effect at once,
    // with no value kept from the first call.
    EXPECT_THAT(app.opened_urls, ElementsAre("https://example.org/"));
}

}  // namespace
}  // namespace tallowin::desktop
