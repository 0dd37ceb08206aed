#include "platform/linux/asset_scheme.hpp"

#include <libsoup/soup.h>

#include <string>
#include <utility>

#include "manifest/asset_server.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "tallowin/core/app_scheme.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

void delete_response(gpointer response) {
    delete static_cast<manifest::AssetResponse*>(response);
}

void answer(WebKitURISchemeRequest* request, gpointer data) {
    const auto& manifest = *static_cast<const manifest::HostingManifest*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    // The body's bytes stay in the response, which the stream's GBytes owns from here on. The
    // shell's own page scripts are user scripts, which the page's policy does not govern, so
    // the list of their hashes is empty.
    const auto* response =
        new manifest::AssetResponse(manifest::serve_asset(manifest, path ? path : "", {}));
    GBytes* body =
        g_bytes_new_with_free_func(response->body.data(), response->body.size(), delete_response,
                                   const_cast<manifest::AssetResponse*>(response));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
    g_bytes_unref(body);

    GObjectPtr<WebKitURISchemeResponse> reply(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response->body.size())));
    webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response->status),
                                          nullptr);
    webkit_uri_scheme_response_set_content_type(reply.get(), response->content_type.c_str());
    if (response->content_security_policy) {
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    response->content_security_policy->c_str());
        webkit_uri_scheme_response_set_http_headers(reply.get(), headers);
    }
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const manifest::HostingManifest& manifest) {
    const std::string scheme(core::kAppScheme);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer,
                                           const_cast<manifest::HostingManifest*>(&manifest),
                                           nullptr);
}

}  // namespace tallowin::desktop::linux_platform
