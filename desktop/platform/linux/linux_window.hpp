#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/linux/bridge.hpp"
#include "platform/platform.hpp"

// A window of the application: a GtkWindow holding one WebKitWebView, with the shell's webview
// policies attached to the view's signals and the command bridge in the view's user content.
// The view's downloads arrive through its context and are handed over by the application
// (`handle_download`).
//
// A close request from the window manager is always prevented and reported as CloseRequested;
// what follows (hiding the window) is the subscriber's decision.
//
// Threads: main thread only.
namespace tallowin::desktop::linux_platform {

class LinuxWindow final : public platform::Window {
  public:
    // Builds and shows the window and starts loading `start_url`. `session_bus` (may be null)
    // carries the launcher badge of `desktop_id`. `bridge` belongs to this window's view.
    LinuxWindow(WebKitWebContext* context, const manifest::WindowEntry& entry,
                platform::WebviewHandlers handlers, const std::string& start_url,
                GDBusConnection* session_bus, std::string desktop_id,
                std::unique_ptr<BridgeEndpoint> bridge);
    ~LinuxWindow() override;
    LinuxWindow(const LinuxWindow&) = delete;
    LinuxWindow& operator=(const LinuxWindow&) = delete;

    std::string label() const override;
    platform::Result<> show() override;
    platform::Result<> hide() override;
    platform::Result<> unminimize() override;
    platform::Result<> set_focus() override;
    platform::Result<> set_badge_label(std::string_view label) override;
    std::string current_url() const override;
    void on_event(std::function<void(const platform::WindowEvent&)> handler) override;

    // The view, or nullptr once the window is destroyed.
    WebKitWebView* webview() const { return webview_; }
    // The view's bridge, or nullptr once the window is destroyed.
    const BridgeEndpoint* bridge() const { return bridge_.get(); }
    // The toplevel, or nullptr once the window is destroyed.
    GtkWindow* gtk_window() const;

    // The icon window managers show for the window; an image whose size does not match its
    // pixels is left out.
    void set_icon(const manifest::Icon& icon);

    // Destroys the window and its view, so WebKit closes the page and writes its storage. Later
    // calls of the Window methods answer an error.
    void destroy();

    // Applies the download policy to a download this window's view started.
    void handle_download(WebKitDownload* download);

  private:
    // The GTK and WebKit signal handlers, in the implementation file.
    struct Signals;
    friend struct Signals;

    platform::Result<> require_window() const;
    void deliver(const platform::WindowEvent& event);
    // The address the main frame's current load began with; `url` when none is known.
    std::string_view main_load_original(std::string_view url) const;
    static gboolean send_pending_badge(gpointer self);

    std::string label_;
    platform::WebviewHandlers handlers_;
    GDBusConnection* session_bus_;
    std::string desktop_id_;
    // The launcher badge goes out from the main loop once the current handler is done, so a
    // command that sets it answers first; only the latest label of a burst is sent.
    std::string pending_badge_;
    guint badge_source_ = 0;
    std::function<void(const platform::WindowEvent&)> event_handler_;
    // The address the main frame's current load began with, before any redirect.
    std::string main_load_url_;
    std::unique_ptr<BridgeEndpoint> bridge_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* webview_ = nullptr;
};

}  // namespace tallowin::desktop::linux_platform
