/*
 * Splits the launch arguments into deep links and the rest. Both functions use the same test, so
 * an argument lands in exactly one of the two lists, in its original order.
 */
#include "platform/linux/launch_args.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "tallowin/core/deeplink.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool has_app_scheme(std::string_view arg) {
    const std::string_view scheme = core::kDeepLinkScheme;
    // The size check keeps the index in range. Only the argument is lowered, so the constant must
    // be lower case: for a scheme "abc", "ABC:x" matches, while "abc" and "abcd:x" do not.
    return arg.size() > scheme.size() && arg[scheme.size()] == ':' &&
           std::ranges::equal(arg.substr(0, scheme.size()), scheme,
                              [](char a, char b) { return ascii_lower(a) == b; });
}

}  // namespace

std::vector<std::string> deep_link_args(std::span<const std::string> args) {
    std::vector<std::string> links;
    std::ranges::copy_if(args, std::back_inserter(links), has_app_scheme);
    return links;
}

std::vector<std::string> args_without_deep_links(std::span<const std::string> args) {
    std::vector<std::string> rest;
    std::ranges::remove_copy_if(args, std::back_inserter(rest), has_app_scheme);
    return rest;
}

}  // namespace tallowin::desktop::linux_platform
