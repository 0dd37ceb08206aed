#include "platform/linux/app_page_uri.hpp"

#include <glib.h>

#include <string>

#include "tallowin/core/app_scheme.hpp"

namespace tallowin::desktop::linux_platform {

bool is_app_page_uri(std::string_view uri) {
    const std::string text(uri);
    GUri* parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (parsed == nullptr) {
        return false;
    }
    const char* scheme = g_uri_get_scheme(parsed);
    const char* host = g_uri_get_host(parsed);
    const bool own = scheme != nullptr && host != nullptr &&
                     std::string_view(scheme) == core::kAppScheme &&
                     std::string_view(host) == core::kAppHost &&
                     g_uri_get_userinfo(parsed) == nullptr && g_uri_get_port(parsed) == -1;
    g_uri_unref(parsed);
    return own;
}

}  // namespace tallowin::desktop::linux_platform
