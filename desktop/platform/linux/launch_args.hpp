#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallowin::desktop::linux_platform {

// The application event that carries links of the application's own scheme arriving while it
// runs; its payload is a JSON array of the links.
inline constexpr std::string_view kDeepLinkEvent = "deep-link://new-url";

// The arguments that are links of the application's own scheme ("tallowin:" in any ASCII
// case), in the order given and unchanged.
std::vector<std::string> deep_link_args(std::span<const std::string> args);

// The other arguments, in the order given and unchanged.
std::vector<std::string> args_without_deep_links(std::span<const std::string> args);

}  // namespace tallowin::desktop::linux_platform
