/*
 * Feeds server addresses as text to parse_server_config and checks either the normalised origin
 * with its two derived base addresses or the kind of refusal. Both outcomes are flattened to one
 * string, so a table row is just an input and an expected text: describe flattens the real result,
 * accepted and refused build the expected one, and expect_cases compares them. The host rules and
 * the error names also have tests that call their functions directly.
 */
#include "tallowin/core/config.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowin::core {
namespace {

// One readable line per result, so a failing case shows what came back.
std::string describe(const std::expected<ServerConfig, ConfigError>& result) {
    // The error has to be ruled out first, since reading a std::expected through -> while it holds
    // an error is undefined.
    if (!result) {
        return std::string(config_error_name(result.error()));
    }
    return result->origin + " | " + result->api_base + " | " + result->ws_base;
}

std::string accepted(std::string_view origin, std::string_view ws_base) {
    return std::string(origin) + " | " + std::string(origin) + "/api | " + std::string(ws_base);
}

// Uses the same name lookup as describe, so a misspelt name would cancel out here;
// ErrorNamesAreTheKindNames pins the spelling.
std::string refused(ConfigError error) {
    return std::string(config_error_name(error));
}

struct Case {
    std::string input;
    std::string expected;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and the brackets make blanks at
        // either end of the input visible.
        EXPECT_EQ(describe(parse_server_config(c.input)), c.expected)
            << "input: [" << c.input << "]";
    }
}

// Plain letters only, so the length alone decides whether the label is valid.
std::string label(std::size_t length) {
    return std::string(length, 'a');
}

TEST(ServerConfig, NoTextIsMissingAndBlankTextIsEmpty) {
    // Absent text is told apart from text that is blank after trimming. Trimming covers Unicode
    // white space too, here U+3000, U+2028 and U+00A0.
    EXPECT_EQ(describe(parse_server_config(std::nullopt)), refused(ConfigError::Missing));
    expect_cases({
        {"", refused(ConfigError::Empty)},
        {" \t\n", refused(ConfigError::Empty)},
        {"\u3000\u2028\u00A0", refused(ConfigError::Empty)},
    });
}

TEST(ServerConfig, NormalisesAcceptedAddresses) {
    expect_cases({
        {"  HTTP://LOCALHOST:8080/ \t",
         accepted("http://localhost:8080", "ws://localhost:8080/events")},
        {"\u3000https://Chat.Example.COM\u00A0",
         accepted("https://chat.example.com", "wss://chat.example.com/events")},
        {"HtTpS://10.0.0.5", accepted("https://10.0.0.5", "wss://10.0.0.5/events")},
        {"https://10.0.0.5:443", accepted("https://10.0.0.5", "wss://10.0.0.5/events")},
        {"https://10.0.0.5:0443/", accepted("https://10.0.0.5", "wss://10.0.0.5/events")},
        {"https://10.0.0.5:80", accepted("https://10.0.0.5:80", "wss://10.0.0.5:80/events")},
        {"https://10.0.0.5:000000000065535",
         accepted("https://10.0.0.5:65535", "wss://10.0.0.5:65535/events")},
        {"https://10.0.0.5:1", accepted("https://10.0.0.5:1", "wss://10.0.0.5:1/events")},
        {"http://127.0.0.1:80", accepted("http://127.0.0.1", "ws://127.0.0.1/events")},
        {"http://127.0.0.1:443", accepted("http://127.0.0.1:443", "ws://127.0.0.1:443/events")},
        {"http://[::1]:3000", accepted("http://[::1]:3000", "ws://[::1]:3000/events")},
        {"https://[FE80::A.b]:8443",
         accepted("https://[fe80::a.b]:8443", "wss://[fe80::a.b]:8443/events")},
        {"https://999.1.1.1", accepted("https://999.1.1.1", "wss://999.1.1.1/events")},
    });
}

TEST(ServerConfig, PlainHttpNeedsALoopbackHost) {
    expect_cases({
        {"http://10.0.0.5", refused(ConfigError::Insecure)},
        {"http://[::2]", refused(ConfigError::Insecure)},
        {"http://localhost.example.com", refused(ConfigError::Insecure)},
        {"http://127.0.0.2", refused(ConfigError::Insecure)},
        {"http://LocalHost", accepted("http://localhost", "ws://localhost/events")},
    });
}

TEST(ServerConfig, RefusesBadSchemes) {
    // Text without a full :// has no scheme, so a bare address is BadScheme and not BadHost. Outer
    // blanks are trimmed, but the one between https and :// stays and spoils the scheme.
    expect_cases({
        {"ftp://10.0.0.5", refused(ConfigError::BadScheme)},
        {"httpss://10.0.0.5", refused(ConfigError::BadScheme)},
        {"10.0.0.5", refused(ConfigError::BadScheme)},
        {"https:/10.0.0.5", refused(ConfigError::BadScheme)},
        {"://10.0.0.5", refused(ConfigError::BadScheme)},
        {" https ://10.0.0.5", refused(ConfigError::BadScheme)},
        // Case is folded in ASCII only: a long s is not an 's'.
        {"http\u017F://10.0.0.5", refused(ConfigError::BadScheme)},
    });
}

TEST(ServerConfig, RefusesBadHosts) {
    // The last colon starts the port, so a:b:443 leaves a:b as the host, which is invalid.
    // Brackets must enclose the whole host, and a zone suffix inside them is refused. The final
    // two rows mark the label limit: 64 letters fail and 63 pass.
    expect_cases({
        {"https://a:b:443", refused(ConfigError::BadHost)},
        {"https://:443", refused(ConfigError::BadHost)},
        {"https://", refused(ConfigError::BadHost)},
        {"https:///", refused(ConfigError::BadHost)},
        {"https://[::1]x", refused(ConfigError::BadHost)},
        {"https://[]", refused(ConfigError::BadHost)},
        {"https://[::g]", refused(ConfigError::BadHost)},
        {"https://[fe80::1%25eth0]", refused(ConfigError::BadHost)},
        {"https://[::1", refused(ConfigError::BadHost)},
        {"https://[::1]]", refused(ConfigError::BadHost)},
        {"https://a..b", refused(ConfigError::BadHost)},
        {"https://-a.b", refused(ConfigError::BadHost)},
        {"https://a-.b", refused(ConfigError::BadHost)},
        {"https://a_b.c", refused(ConfigError::BadHost)},
        {"https://example.com.", refused(ConfigError::BadHost)},
        {"https://ex ample.com", refused(ConfigError::BadHost)},
        {"https://b\u00FCcher.example", refused(ConfigError::BadHost)},
        {"https://" + label(64) + ".com", refused(ConfigError::BadHost)},
        {"https://" + label(63) + ".com",
         accepted("https://" + label(63) + ".com", "wss://" + label(63) + ".com/events")},
    });
}

TEST(ServerConfig, RefusesBadPorts) {
    // Valid ports run from 1 to 65535 and consist of digits only. A colon with nothing after it is
    // refused instead of meaning the default port, and the very long number must end as BadPort,
    // not wrap round to a port in range.
    expect_cases({
        {"https://10.0.0.5:", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:+443", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:-1", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:0", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:0000", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:65536", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:99999999999999999999999", refused(ConfigError::BadPort)},
        {"https://10.0.0.5:44 3", refused(ConfigError::BadPort)},
        {"https://[::1]:", refused(ConfigError::BadPort)},
        {"https://[::1]:x", refused(ConfigError::BadPort)},
    });
}

TEST(ServerConfig, RefusesUserinfoPathQueryAndFragment) {
    // A single slash after the host counts as no path, so /?x is reported as a query and /#x as a
    // fragment, while // is a path. A bare ? or # is enough for a refusal, even with nothing after
    // it.
    expect_cases({
        {"https://user@10.0.0.5", refused(ConfigError::HasUserinfo)},
        {"https://10.0.0.5/api", refused(ConfigError::HasPath)},
        {"https://10.0.0.5/a?x", refused(ConfigError::HasPath)},
        {"https://10.0.0.5//", refused(ConfigError::HasPath)},
        {"https://10.0.0.5?x", refused(ConfigError::HasQuery)},
        {"https://10.0.0.5/?x", refused(ConfigError::HasQuery)},
        {"https://10.0.0.5?", refused(ConfigError::HasQuery)},
        {"https://10.0.0.5#x", refused(ConfigError::HasFragment)},
        {"https://10.0.0.5/#x", refused(ConfigError::HasFragment)},
        {"https://10.0.0.5/#", refused(ConfigError::HasFragment)},
    });
}

// A text with several faults gets the kind of the earliest check.
TEST(ServerConfig, EarliestCheckDecidesBetweenSeveralFaults) {
    expect_cases({
        {"ftp://user@bad_host:0/path", refused(ConfigError::BadScheme)},
        {"https://user@10.0.0.5/path", refused(ConfigError::HasUserinfo)},
        {"http://user@10.0.0.5", refused(ConfigError::HasUserinfo)},
        {"https://10.0.0.5/a@b", refused(ConfigError::HasPath)},
        {"https://bad_host/path", refused(ConfigError::HasPath)},
        {"https://bad_host?x", refused(ConfigError::HasQuery)},
        {"https://[::1/x", refused(ConfigError::HasPath)},
        {"http://10.0.0.5/path", refused(ConfigError::HasPath)},
        {"https://bad_host:0", refused(ConfigError::BadHost)},
        {"https://[::g]:0", refused(ConfigError::BadHost)},
        {"http://bad_host", refused(ConfigError::BadHost)},
        {"http://10.0.0.5:0", refused(ConfigError::BadPort)},
        {"http://10.0.0.5:65536", refused(ConfigError::BadPort)},
        // Only the first "://" separates the scheme; the second one starts a path.
        {"https://x://y", refused(ConfigError::HasPath)},
    });
}

TEST(ServerConfig, ErrorNamesAreTheKindNames) {
    // A new ConfigError needs its own row here, as the loop cannot notice a missing one.
    const std::vector<std::pair<ConfigError, std::string_view>> names = {
        {ConfigError::Missing, "Missing"},         {ConfigError::Empty, "Empty"},
        {ConfigError::BadScheme, "BadScheme"},     {ConfigError::Insecure, "Insecure"},
        {ConfigError::BadHost, "BadHost"},         {ConfigError::BadPort, "BadPort"},
        {ConfigError::HasUserinfo, "HasUserinfo"}, {ConfigError::HasPath, "HasPath"},
        {ConfigError::HasQuery, "HasQuery"},       {ConfigError::HasFragment, "HasFragment"},
    };
    for (const auto& [error, name] : names) {
        EXPECT_EQ(config_error_name(error), name);
    }
}

TEST(HostName, LengthAndLabelRules) {
    // 63 + 1 + 63 + 1 + 63 + 1 + 61 gives 253 characters, the longest host allowed. One more
    // letter makes 254 while the last label grows only to 62, so the refusal can come from the
    // total length alone.
    const std::string host_253 = label(63) + "." + label(63) + "." + label(63) + "." + label(61);
    const std::vector<std::string> valid = {
        "a", "127.0.0.1", "999.1.1.1", "Example-1.COM", "a-b.c", label(63), host_253,
    };
    const std::vector<std::string> invalid = {
        host_253 + "a", label(64), "",      ".",   "a..b", ".a",     "a.",
        "-a.b",         "a-.b",    "a_b.c", "a b", "a:b",  "\u00E9",
    };
    for (const std::string& host : valid) {
        EXPECT_TRUE(is_valid_host_name(host)) << host;
    }
    for (const std::string& host : invalid) {
        EXPECT_FALSE(is_valid_host_name(host)) << host;
    }
    // The same limit has to hold through the parser, where the scheme in front does not count
    // towards the 253.
    EXPECT_EQ(describe(parse_server_config("https://" + host_253)),
              accepted("https://" + host_253, "wss://" + host_253 + "/events"));
    EXPECT_EQ(describe(parse_server_config("https://" + host_253 + "a")),
              refused(ConfigError::BadHost));
}

TEST(LoopbackHost, ExactlyThreeHostsByteForByte) {
    // The host must arrive in lower case, without a port, and with brackets round an IPv6 address,
    // since the comparison folds and strips nothing.
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"localhost", true},   {"127.0.0.1", true}, {"[::1]", true},
        {"LOCALHOST", false},  {"::1", false},      {"127.0.0.2", false},
        {"localhost.", false}, {"[::1]:80", false}, {"", false},
    };
    for (const auto& [host, loopback] : cases) {
        EXPECT_EQ(is_loopback_host(host), loopback) << host;
    }
}

}  // namespace
}  // namespace tallowin::core
