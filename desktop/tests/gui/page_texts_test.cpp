/*
 * Checks the text rules of the Linux shell with no window or bus: which addresses count as the
 * application's own, how its links are separated from other arguments, and how an event becomes a
 * script for the page. The inputs are mostly near misses and hostile text, and each check is a
 * plain call with a compared result.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/linux/app_page_uri.hpp"
#include "platform/linux/launch_args.hpp"
#include "platform/linux/page_event_script.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

TEST(AppPageUri, AcceptsOnlyTheApplicationsOwnOrigin) {
    struct Case {
        const char* uri;
        bool own;
    };
    // Scheme and host must match as a whole, with only the scheme's case shown to be free.
    // "localhost.example" begins like the right host and still fails, as do an added port or user
    // name, a missing "//" and a space in the host.
    for (const auto& [uri, own] : std::vector<Case>{
             {"tallowin-app://localhost/", true},
             {"tallowin-app://localhost", true},
             {"tallowin-app://localhost/c/w1/c1?x=1#top", true},
             {"TALLOWIN-APP://localhost/", true},
             {"tallowin-app://localhost.example/", false},
             {"tallowin-app://localhost:8080/", false},
             {"tallowin-app://user@localhost/", false},
             {"tallowin-app://other/", false},
             {"tallowin-app:localhost", false},
             {"http://tallowin-app.localhost/", false},
             {"https://localhost/", false},
             {"about:blank", false},
             {"", false},
             {"tallowin-app://local host/", false},
         }) {
        EXPECT_EQ(is_app_page_uri(uri), own) << uri;
    }
}

TEST(DeepLinkArgs, KeepsTheApplicationsLinksInOrderAndUnchanged) {
    // The seven arguments are split with none lost or doubled: four links, three others.
    // "tallowinx:" only begins with the scheme's letters, and the https address only contains it.
    const std::vector<std::string> args = {
        "--verbose", "tallowin://c/w1/c1",  "TALLOWIN://invite/x", "tallowinx://c/a/b",
        "tallowin:", "https://tallowin://", "Tallowin:opaque"};
    // A bare "tallowin:" is kept: the shell refuses it as a malformed link and says so.
    EXPECT_EQ(deep_link_args(args),
              (std::vector<std::string>{"tallowin://c/w1/c1", "TALLOWIN://invite/x",
                                        "tallowin:", "Tallowin:opaque"}));
    // What a restart is given: everything else, in order.
    EXPECT_EQ(args_without_deep_links(args),
              (std::vector<std::string>{"--verbose", "tallowinx://c/a/b", "https://tallowin://"}));
}

// The script's string literals, decoded as JSON.
std::vector<std::string> literals_of(const std::string& script) {
    std::vector<std::string> found;
    // A backslash is consumed together with the character after it, so an escaped quote does not
    // end the literal.
    const std::regex literal(R"("(?:[^"\\]|\\.)*")");
    for (auto it = std::sregex_iterator(script.begin(), script.end(), literal);
         it != std::sregex_iterator(); ++it) {
        found.push_back(nlohmann::json::parse(it->str()).get<std::string>());
    }
    return found;
}

TEST(PageEventScript, CarriesEventAndPayloadOnlyAsEscapedStringLiterals) {
    const std::string payload =
        R"({"url":"tallowin://c/w1/c1","text":"\"});alert(1);//</script>\u2028x\n"})";
    const std::vector<std::uint32_t> listeners = {1, 4};
    const auto script = page_event_script("shell://link\"+alert(2)+\"", listeners, payload);
    ASSERT_TRUE(script);

    for (const char c : *script) {
        // Where char is signed, a byte from 0x80 up is negative and fails the first comparison.
        EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "only printable ASCII in the script";
    }
    // Text that broke out of its literal would change this list, so the exact comparison also
    // proves the quoting.
    EXPECT_EQ(literals_of(*script),
              (std::vector<std::string>{"function", "shell://link\"+alert(2)+\"", payload,
                                        "__TALLOWIN_SHELL_EVENTS__"}));
    // The listener ids are the one input that appears outside the quotes, as a bare array of
    // numbers.
    EXPECT_NE(script->find(", [1,4], "), std::string::npos) << *script;
}

TEST(PageEventScript, DropsAPayloadThatIsNotOneJsonValue) {
    const std::vector<std::uint32_t> listeners = {1};
    // Nothing, an unfinished object, two values, two pieces of script that are not JSON, and a
    // string with a byte that is not UTF-8.
    for (const std::string_view payload : {"", "{", "{} {}", "undefined", "alert(1)", "\"\xff\""}) {
        EXPECT_FALSE(page_event_script("shell://link", listeners, payload)) << payload;
    }
    // An empty object passes with the same listeners, so the refusals above are not due to the
    // listener list.
    EXPECT_TRUE(page_event_script("shell://secret-down", listeners, "{}"));
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
