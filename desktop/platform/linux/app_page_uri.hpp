#pragma once

#include <string_view>

namespace tallowin::desktop::linux_platform {

// True when `uri`, parsed as a whole, is a page of the application's own origin: the scheme
// "tallowin-app" and the host "localhost", with no user information and no port. A text that
// merely begins like one (another host, a port, "tallowin-app://localhost.example") is not.
bool is_app_page_uri(std::string_view uri);

}  // namespace tallowin::desktop::linux_platform
