#pragma once

#include <optional>
#include <string_view>

// Which addresses are the page's own. Pure; safe from any thread.
namespace tallowin::core {

// Whether `url` is the page's own origin ("about:blank", the asset scheme on its host, or the
// asset host in http form), or the local plain-http chat server given as `server_origin`.
bool is_app_origin(std::string_view url, std::optional<std::string_view> server_origin);

}  // namespace tallowin::core
