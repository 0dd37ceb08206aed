#include "webview_policies.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "absolute_url.hpp"
#include "deep_links.hpp"
#include "download_name.hpp"
#include "external_links.hpp"
#include "tallowin/core/app_origin.hpp"
#include "tallowin/core/app_scheme.hpp"
#include "url_text.hpp"

namespace tallowin::desktop {

namespace {

constexpr std::string_view kBlobPrefix = "blob:";

// The application's page as this shell serves it: the asset scheme on its host. The origin test
// also takes "about:blank" and the asset host's http form, but this shell serves nothing there:
// that name reaches whatever listens on loopback, and a blank window stays blank.
bool is_served_page(std::string_view url) {
    const std::optional<std::string> normalised = normalise_absolute_url(url);
    return normalised && normalised->substr(0, normalised->find(':')) == core::kAppScheme &&
           core::is_app_origin(url, std::nullopt);
}

bool is_under_server(std::string_view url, std::string_view server_origin) {
    return !server_origin.empty() && url.size() > server_origin.size() &&
           url.starts_with(server_origin) && url[server_origin.size()] == '/';
}

bool is_admitted_download_source(std::string_view url, std::string_view server_origin) {
    if (url.starts_with(kBlobPrefix) && is_served_page(url.substr(kBlobPrefix.size()))) {
        return true;
    }
    return is_under_server(url, server_origin);
}

// An address the webview loads with a response, which tells the frame it is for.
bool is_http_address(std::string_view url) {
    const std::optional<std::string> normalised = normalise_absolute_url(url);
    return normalised &&
           (normalised->starts_with("http://") || normalised->starts_with("https://"));
}

}  // namespace

bool on_navigation(const ShellContext& context, std::string_view url,
                   platform::NavigationFrame frame, std::string_view original_url) {
    if (is_served_page(url) || frame == platform::NavigationFrame::Sub) {
        return true;
    }
    if (frame == platform::NavigationFrame::Unknown && is_http_address(url)) {
        return true;
    }
    context.log.line("navigation blocked");
    // Without a response nothing tells the frame of another scheme's address, and a frame inside
    // a preview must not reach the desktop (a mail frame would open the mail client unasked).
    if (frame == platform::NavigationFrame::Main) {
        (void)open_external_url(context, original_url);
    }
    return false;
}

void on_new_window(const ShellContext& context, std::string_view url) {
    context.log.line("new window blocked");
    (void)open_external_url(context, url);
}

bool on_download(const ShellContext& context, std::string_view server_origin,
                 platform::DownloadRequest& request) {
    if (has_space_or_control(request.url) ||
        !is_admitted_download_source(request.url, server_origin)) {
        context.log.line("download refused");
        return false;
    }
    const platform::Result<std::filesystem::path> folder = context.app.downloads_dir();
    if (!folder) {
        context.log.line("download refused: no downloads folder");
        return false;
    }
    const std::string name = download_file_name(request.destination);
    request.destination = unique_download_destination(
        *folder, name,
        [&](const std::filesystem::path& path) { return context.app.path_exists(path); });
    return true;
}

platform::WebviewHandlers main_window_handlers(const ShellContext& context,
                                               std::string server_origin) {
    return platform::WebviewHandlers{
        .on_navigation =
            [context](std::string_view url, platform::NavigationFrame frame,
                      std::string_view original_url) {
                return on_navigation(context, url, frame, original_url);
            },
        .on_new_window = [context](std::string_view url) { on_new_window(context, url); },
        .on_download_request =
            [context, origin = std::move(server_origin)](platform::DownloadRequest& request) {
                return on_download(context, origin, request);
            },
        // A finished download needs nothing more.
        .on_download_finished = [](const platform::DownloadFinished&) {},
        .on_page_load =
            [&shell = context.shell](platform::PageLoadEvent event) { on_page_load(shell, event); },
    };
}

}  // namespace tallowin::desktop
