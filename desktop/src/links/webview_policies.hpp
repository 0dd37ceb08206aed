#pragma once

#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "shell_context.hpp"

// What the main window's webview may do: stay on the application's own origins, never open a
// second window, and download only from the page itself or from the chat server into the
// Downloads folder. Everything else goes to the default browser through `open_external_url`.
// Main thread; the policies keep no state between calls.
namespace tallowin::desktop {

// True lets the navigation proceed. The application's page as this shell serves it
// ("tallowin-app://localhost") always may; "about:blank" and the asset host's http form, which
// the origin test also takes, may not. The main frame stays on that page, also when a frame
// inside it sends the top window elsewhere (to the webview, the main frame's navigation): any
// other address is logged "navigation blocked", and the address the load began with, before any
// redirect, is handed to `open_external_url` (the browser then follows the redirects itself, with
// its own cookies). A frame inside the page (a file preview, or a frame inside that) loads what
// the content-security policies admit, and never opens anything outside. An http or https
// address whose frame the webview cannot tell yet goes on: it asks again with the frame once the
// response arrives (or, when none arrives, as the main frame's when that load fails). An address
// of any other scheme whose frame is not known gets no response that would tell: it is logged
// "navigation blocked" and opens nothing (the page opens the links the user clicks).
bool on_navigation(const ShellContext& context, std::string_view url,
                   platform::NavigationFrame frame, std::string_view original_url);

// A new window is never opened, not even for the application's own origins: the address is
// logged "new window blocked" and handed to `open_external_url`.
void on_new_window(const ShellContext& context, std::string_view url);

// True lets the download go on, with `request.destination` replaced by a unique path in the
// Downloads folder. Admitted sources: "blob:" of the application's page, and addresses
// under `server_origin` followed by "/" (none when `server_origin` is empty).
bool on_download(const ShellContext& context, std::string_view server_origin,
                 platform::DownloadRequest& request);

// The main window's webview handlers; the download policy keeps its own copy of the server
// origin ("" when the address was refused).
platform::WebviewHandlers main_window_handlers(const ShellContext& context,
                                               std::string server_origin);

}  // namespace tallowin::desktop
