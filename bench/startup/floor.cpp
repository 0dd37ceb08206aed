// The start-up floor of the engine the desktop application runs on: a GTK window with one
// WebKitGTK view (web process sandbox on, painting as the application paints without a GPU)
// that loads an empty page from the application's own scheme, whose only script asks the
// server for the signed-in user with a bearer token, as the application's first request does.
// Not a test; bench/startup/startup.mjs starts it next to the application and Chromium.
//
//   tallowin_startup_floor SERVER_ORIGIN SESSION_TOKEN
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/linux/software_painting.hpp"
#include "tallowin/core/app_scheme.hpp"

namespace {

struct Page {
    std::string html;
};

void answer(WebKitURISchemeRequest* request, gpointer data) {
    const auto& page = *static_cast<const Page*>(data);
    GInputStream* stream =
        g_memory_input_stream_new_from_data(page.html.data(), static_cast<gssize>(page.html.size()), nullptr);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page.html.size()),
                                     "text/html");
    g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SERVER_ORIGIN SESSION_TOKEN\n", argv[0]);
        return 2;
    }
    tallowin::desktop::linux_platform::prepare_software_painting();
    gtk_init(&argc, &argv);
    const std::string request = nlohmann::json(std::string(argv[1]) + "/api/me").dump();
    const std::string authorization = nlohmann::json(std::string("Bearer ") + argv[2]).dump();
    const Page page{"<!doctype html><meta charset=utf-8><title>floor</title><script>fetch(" +
                    request + ", {headers: {authorization: " + authorization +
                    "}});</script>"};

    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    const std::string scheme(tallowin::core::kAppScheme);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer,
                                           const_cast<Page*>(&page), nullptr);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    if (!tallowin::desktop::linux_platform::has_gpu_render_node()) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(view, std::string(tallowin::core::kAppStartUrl).c_str());
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
