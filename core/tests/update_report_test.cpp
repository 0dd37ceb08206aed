#include "tallowin/core/update_report.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowin::core {
namespace {

// One readable line per classification, so a failing case shows what came back.
std::string describe(const std::optional<UpdateErrorReport>& report) {
    if (!report) {
        return "(silent)";
    }
    return report->kind + " / " + report->detail;
}

constexpr std::string_view kSilent = "(silent)";

TEST(ClassifyUpdateError, KindIsTheLeadingIdentifier) {
    const std::string kind_45 = "ReleaseManifestSignatureVerificationFailed123";
    ASSERT_EQ(kind_45.size(), 45U);
    const std::vector<std::pair<std::string, std::string_view>> cases = {
        {kind_45 + "(\"bad\")", "ReleaseManifestSignatureVerificationFail / "},
        {"  \t Setup(endpoint: relative URL without a base)", "Setup / "},
        {"\u3000\u00A0Setup(build: no endpoint)", "Setup / "},
        {"Setup", "Setup / "},
        {"Release_Not_Found2 { target: \"linux\" }", "Release_Not_Found2 / "},
        // The run stops at the first byte outside [A-Za-z0-9_], non-ASCII included.
        {"Setup\xC3\xA9(x)", "Setup / "},
        {"Json-error", "Json / "},
        // Only a Network failure carries a status detail.
        {"Setup(endpoints: status 503)", "Setup / "},
    };
    for (const auto& [debug_text, expected] : cases) {
        EXPECT_EQ(describe(classify_update_error(debug_text)), expected) << debug_text;
    }
}

TEST(ClassifyUpdateError, NothingWithoutAKindOrForTransportFailures) {
    const std::vector<std::string> cases = {
        "",
        " \t\n",
        "(Setup)",
        "[Network status 503]",
        "-Setup",
        "\xC3\xA9rror",
        "Transport(error sending request for url)",
        "  Transport",
        std::string(kTransportErrorKind),
    };
    for (const std::string& debug_text : cases) {
        EXPECT_EQ(describe(classify_update_error(debug_text)), kSilent) << debug_text;
    }
}

TEST(ClassifyUpdateError, TransportIsComparedAsTheWholeKind) {
    EXPECT_EQ(describe(classify_update_error("TransportTimeout")), "TransportTimeout / ");
    EXPECT_EQ(describe(classify_update_error("transport(x)")), "transport / ");
}

TEST(ClassifyUpdateError, NetworkDetailIsTheStatusAfterTheWordStatus) {
    const std::vector<std::pair<std::string, std::string_view>> cases = {
        {"Network(Status { status: 503, body: \"busy\" })", "Network / 503"},
        {"Network(status 0404)", "Network / 404"},
        {"Network(status 100)", "Network / 100"},
        {"Network(status 599)", "Network / 599"},
        {"Network(status 99)", "Network / "},
        {"Network(status 600)", "Network / "},
        {"Network(status 000)", "Network / "},
        {"Network(status 00000000000000000000503)", "Network / 503"},
        {"Network(status 99999999999999999999503)", "Network / "},
        {"Network(connection refused)", "Network / "},
        {"Network(code 503)", "Network / "},
        {"Network(status unknown)", "Network / "},
        // The word is found ignoring ASCII case; digits before it do not count.
        {"Network(attempt 2, HTTP STATUS=502)", "Network / 502"},
        // Only the first "status" is used, and the first digit run after it.
        {"Network(status: none; status 503)", "Network / 503"},
        {"Network(status: -, retry 42, status 503)", "Network / "},
        {"Network(statuses 5034)", "Network / "},
        {"  Network(status 503)", "Network / 503"},
    };
    for (const auto& [debug_text, expected] : cases) {
        EXPECT_EQ(describe(classify_update_error(debug_text)), expected) << debug_text;
    }
}

TEST(SemanticVersion, ParsesEveryPart) {
    const auto version = parse_semantic_version("1.20.300-beta.11.x-y+build.007.sha-1f");
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major, 1U);
    EXPECT_EQ(version->minor, 20U);
    EXPECT_EQ(version->patch, 300U);
    EXPECT_EQ(version->pre_release, (std::vector<std::string>{"beta", "11", "x-y"}));
    EXPECT_EQ(version->build, (std::vector<std::string>{"build", "007", "sha-1f"}));

    const auto largest = parse_semantic_version("18446744073709551615.0.0-0");
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->major, 18446744073709551615U);
    EXPECT_EQ(largest->pre_release, (std::vector<std::string>{"0"}));
}

TEST(SemanticVersion, RefusesWhatSemver200Refuses) {
    using enum SemanticVersionError;
    const std::vector<std::pair<std::string_view, SemanticVersionError>> cases = {
        {"", BadCore},
        {"1.2", BadCore},
        {"1.2.3.4", BadCore},
        {"1..3", BadCore},
        {"v1.2.3", BadCore},
        {" 1.2.3", BadCore},
        {"1.2.3 ", BadCore},
        {"1.2.x", BadCore},
        {"1.+2.3", BadCore},
        {"01.2.3", LeadingZero},
        {"1.00.3", LeadingZero},
        {"1.2.3-01", LeadingZero},
        {"1.2.3-rc.007", LeadingZero},
        {"18446744073709551616.0.0", NumberTooLarge},
        {"1.2.3-", BadIdentifier},
        {"1.2.3+", BadIdentifier},
        {"1.2.3-a..b", BadIdentifier},
        {"1.2.3-rc.", BadIdentifier},
        {"1.2.3-rc_1", BadIdentifier},
        {"1.2.3+build+2", BadIdentifier},
        {"1.2.3-\xC3\xA9", BadIdentifier},
    };
    for (const auto& [text, error] : cases) {
        const auto version = parse_semantic_version(text);
        ASSERT_FALSE(version.has_value()) << text;
        EXPECT_EQ(version.error(), error) << text;
    }
    // Alphanumeric identifiers and build metadata may start with zero.
    EXPECT_TRUE(parse_semantic_version("1.2.3-0a.0-1+0001").has_value());
}

TEST(VersionDiffers, OffersAnyDifferentRemoteVersion) {
    struct Case {
        std::string_view running;
        std::string_view remote;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"0.1.7", "0.1.7", false},
        {"1.0.0-beta.1+build.5", "1.0.0-beta.1+build.5", false},
        {"0.1.7", "0.1.8", true},
        {"0.1.7", "0.2.0", true},
        {"0.1.7", "1.1.7", true},
        // A lower remote version is offered too.
        {"0.1.7", "0.1.6", true},
        {"2.0.0", "1.9.9", true},
        {"1.0.0", "1.0.0-rc.1", true},
        {"1.0.0-rc.1", "1.0.0", true},
        {"1.0.0-rc.1", "1.0.0-rc.2", true},
        {"1.0.0-rc.1", "1.0.0-rc.1.1", true},
        {"1.0.0", "1.0.0+build.1", true},
        {"1.0.0+build.1", "1.0.0+build.2", true},
        {"1.0.0+build.1", "1.0.0", true},
        // A remote version that does not parse cannot be compared: nothing is offered.
        {"0.1.7", "v0.1.8", false},
        {"0.1.7", "", false},
        {"0.1.7", "01.2.3", false},
        {"0.1.7", "0.1.8 ", false},
        {"dev", "dev", false},
        // A running version that does not parse is compared as text.
        {"dev", "0.1.7", true},
        {"0.1.7 ", "0.1.7", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(version_differs(c.running, c.remote), c.offered)
            << c.running << " -> " << c.remote;
    }
}

}  // namespace
}  // namespace tallowin::core
