/*
 * Checks is_app_origin, which decides from a URL's text whether it belongs to the application. One
 * test passes no server origin and the other passes one. The built-in origins are accepted either
 * way, and a suitable server origin adds its own host and port to them. A failing row prints its
 * input and the loop goes on.
 */
#include "tallowin/core/app_origin.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tallowin::core {
namespace {

using namespace std::string_literals;

TEST(IsAppOrigin, AcceptsOnlyTheApplicationsOwnOrigins) {
    struct Case {
        std::string url;
        bool expected;
    };
    // The host must match whole, without a port or user part: localhost.evil.example merely begins
    // with localhost, and even port 80, the default for http, is refused. Scheme and host ignore
    // case, but about:blank must match exactly. The s suffix on the row with \0 keeps the zero
    // byte in the string; a plain literal would be cut there and repeat an accepted URL.
    const std::vector<Case> cases = {
        {"", false},
        {"about:blank", true},
        {"about:blank#x", false},
        {"ABOUT:BLANK", false},
        {"tallowin-app://localhost/", true},
        {"tallowin-app://localhost", true},
        {"TALLOWIN-APP://LOCALHOST/x", true},
        {"tallowin-app://localhost?q", true},
        {"tallowin-app://localhost#f", true},
        {"tallowin-app://localhost/@x", true},
        {"tallowin-app://localhost:1/", false},
        {"tallowin-app://localhost.evil.example/", false},
        {"tallowin-app://tallowin-app.localhost/", false},
        {"tallowin-app:localhost", false},
        {"http://tallowin-app.localhost/", true},
        {"HTTPS://Tallowin-App.LocalHost/x", true},
        {"http://tallowin-app.localhost:80/", false},
        {"ftp://tallowin-app.localhost/", false},
        {"http://localhost/", false},
        {"tallowin-app://user@localhost/", false},
        {"http://u:p@tallowin-app.localhost/", false},
        {"tallowin-app://localhost/a b", false},
        {" tallowin-app://localhost/", false},
        {"tallowin-app://localhost/\t", false},
        {"tallowin-app://localhost/\n", false},
        {"tallowin-app://localhost/\0"s, false},
        {"tallowin-app://localhost/\x7F", false},
        {"tallowin-app://localhost/\u0085", false},
        {"tallowin-app://localhost/\u00A0", false},
        {"tallowin-app://local\u3000host/", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_app_origin(c.url, std::nullopt), c.expected) << c.url;
    }
}

TEST(IsAppOrigin, MatchesAPlainHttpServerOrigin) {
    struct Case {
        std::string_view server_origin;
        std::string_view url;
        bool expected;
    };
    // The host of the server origin ignores case, yet its scheme must be lower-case http, and a
    // trailing slash, path or user part in it prevents a match. An https server origin does not
    // match even its own address. The last row shows that an empty server origin does not match a
    // URL with an empty host.
    const std::vector<Case> cases = {
        {"http://localhost:8080", "HTTP://LOCALHOST:8080/path?q", true},
        {"http://localhost:8080", "http://localhost:8080", true},
        {"http://localhost:8080", "http://localhost:8080#top", true},
        {"http://LOCALHOST:8080", "http://localhost:8080/", true},
        {"http://localhost:8080", "http://localhost:8081/", false},
        {"http://localhost:8080", "https://localhost:8080/", false},
        {"http://localhost:8080", "http://localhost/", false},
        {"http://localhost:8080", "http://user@localhost:8080/", false},
        {"http://localhost:8080", "http://localhost:8080/a b", false},
        {"http://localhost:8080", "tallowin-app://localhost/", true},
        {"HTTP://localhost:8080", "http://localhost:8080/", false},
        {"https://chat.example.com", "https://chat.example.com/", false},
        {"https://chat.example.com", "http://chat.example.com/", false},
        {"http://localhost:8080/", "http://localhost:8080/", false},
        {"http://localhost:8080/app", "http://localhost:8080/app", false},
        {"http://u@localhost:8080", "http://u@localhost:8080/", false},
        {"http://", "http:///x", false},
        {"", "http:///", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_app_origin(c.url, c.server_origin), c.expected)
            << c.server_origin << " " << c.url;
    }
}

}  // namespace
}  // namespace tallowin::core
