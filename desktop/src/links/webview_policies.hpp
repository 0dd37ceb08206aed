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

// True lets the navigation proceed. The main frame stays on the application's own origins; a
// frame inside the page (a file preview) loads what the page's content-security policy admits,
// and never opens the browser. While the webview cannot yet tell the frame, an address under
// `server_origin` followed by "/" goes on (it asks again once it can). Any other address is
// logged "navigation blocked" and handed to `open_external_url`.
bool on_navigation(const ShellContext& context, std::string_view server_origin,
                   std::string_view url, platform::NavigationFrame frame);

// A new window is never opened, not even for the application's own origins: the address is
// logged "new window blocked" and handed to `open_external_url`.
void on_new_window(const ShellContext& context, std::string_view url);

// True lets the download go on, with `request.destination` replaced by a unique path in the
// Downloads folder. Admitted sources: "blob:" of the application's own origin, and addresses
// under `server_origin` followed by "/" (none when `server_origin` is empty).
bool on_download(const ShellContext& context, std::string_view server_origin,
                 platform::DownloadRequest& request);

// The main window's webview handlers; the navigation and download policies keep their own
// copies of the server origin ("" when the address was refused).
platform::WebviewHandlers main_window_handlers(const ShellContext& context,
                                               std::string server_origin);

}  // namespace tallowin::desktop
