#pragma once

#include <string>
#include <string_view>

#include "updater/updater_error.hpp"

// The address of the release manifest: a URL template whose "{{target}}" and "{{arch}}" the
// facility fills with the platform's names before it fetches. Pure functions.
namespace tallowin::desktop::updater {

struct Endpoint {
    // The template as written.
    std::string url;
    // Its scheme, lower case.
    std::string scheme;
};

// The text as an absolute URL with a host; the placeholders stay as written. Fails with the
// kind Endpoint.
UpdaterResult<Endpoint> parse_endpoint(std::string_view text);

// The scheme of an absolute URL with a host, lower case; fails with the kind Endpoint.
UpdaterResult<std::string> url_scheme(std::string_view text);

// Every "{{target}}" and "{{arch}}" replaced by `target` and `arch`.
std::string fill_endpoint(const Endpoint& endpoint, std::string_view target, std::string_view arch);

}  // namespace tallowin::desktop::updater
