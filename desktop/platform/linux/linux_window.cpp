#include "platform/linux/linux_window.hpp"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/linux/app_page_uri.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/launcher_badge.hpp"
#include "platform/linux/software_painting.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

constexpr const char* kDownloadStateKey = "tallowin-download";

bool is_own_blob_url(std::string_view url) {
    constexpr std::string_view kBlob = "blob:";
    return url.starts_with(kBlob) && is_app_page_uri(url.substr(kBlob.size()));
}

std::string_view url_of(WebKitNavigationAction* action) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    return uri ? uri : "";
}

gint logical_pixels(double size) {
    return size > 0 ? static_cast<gint>(std::lround(size)) : -1;
}

// What a download carries between its signals. It holds copies of the window's handlers, so
// a download that outlives its window still reports to the shell.
struct DownloadState {
    std::string url;
    std::function<bool(platform::DownloadRequest&)> on_request;
    std::function<void(const platform::DownloadFinished&)> on_finished;
    bool allowed = false;
    bool failed = false;
};

DownloadState& download_state(WebKitDownload* download) {
    return *static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), kDownloadStateKey));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
    DownloadState& state = download_state(download);
    platform::DownloadRequest request{state.url,
                                      suggested_filename ? suggested_filename : std::string()};
    if (state.on_request && state.on_request(request) && request.destination.is_absolute()) {
        GCharPtr uri(g_filename_to_uri(request.destination.c_str(), nullptr, nullptr));
        if (uri) {
            state.allowed = true;
            webkit_download_set_destination(download, uri.get());
            return TRUE;
        }
    }
    webkit_download_cancel(download);
    return TRUE;
}

void on_download_failed(WebKitDownload* download, GError*, gpointer) {
    download_state(download).failed = true;
}

void on_download_finished(WebKitDownload* download, gpointer) {
    DownloadState& state = download_state(download);
    if (state.allowed && state.on_finished) {
        state.on_finished({state.url, !state.failed});
    }
}

}  // namespace

struct LinuxWindow::Signals {
    static gboolean delete_event(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<LinuxWindow*>(self)->deliver({platform::WindowEventKind::CloseRequested});
        return TRUE;
    }

    static gboolean focus_in(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<LinuxWindow*>(self)->deliver({platform::WindowEventKind::Focused, true});
        return FALSE;
    }

    static gboolean focus_out(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<LinuxWindow*>(self)->deliver({platform::WindowEventKind::Focused, false});
        return FALSE;
    }

    // WebKitGTK does not say which frame a navigation is for until its response arrives. So a
    // navigation goes to the policy first as Unknown, and its response again as the main
    // frame's or a frame's (a file preview inside the page), which may still stop it; what a
    // frame may load at all is the content-security policies' (frame-src). A main-frame load
    // that fails before any response goes to the policy as the main frame's (load_failed).
    // For the main frame the policy also hears the address its load began with
    // (resource_load_started keeps it): a response comes for wherever the redirects led.
    // Nor does it say whether a navigation is a download (a link with a download attribute):
    // a blob of the page's own origin is the page saving its own data, so it goes ahead to the
    // download policy instead of the navigation policy.
    static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer self) {
        auto& handlers = static_cast<LinuxWindow*>(self)->handlers_;
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            return decide_response(*static_cast<LinuxWindow*>(self),
                                   WEBKIT_RESPONSE_POLICY_DECISION(decision));
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            return FALSE;
        }
        const std::string_view url = url_of(webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            if (handlers.on_new_window) {
                handlers.on_new_window(url);
            }
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (!is_own_blob_url(url) && handlers.on_navigation &&
            !handlers.on_navigation(url, platform::NavigationFrame::Unknown, url)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    // A response the policy admits is left to WebKit, which shows it or downloads it. The main
    // frame's page load starts once the policy has admitted the response that replaces the
    // page: a load the policy stops, or one that fails before it, leaves the page as it was.
    static gboolean decide_response(const LinuxWindow& window,
                                    WebKitResponsePolicyDecision* decision) {
        const auto& handlers = window.handlers_;
        const char* uri =
            webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(decision));
        const std::string_view url = uri == nullptr ? std::string_view{} : std::string_view{uri};
        if (is_own_blob_url(url)) {
            return FALSE;
        }
        const bool main_frame =
            webkit_response_policy_decision_is_main_frame_main_resource(decision);
        const auto frame =
            main_frame ? platform::NavigationFrame::Main : platform::NavigationFrame::Sub;
        const std::string_view original = main_frame ? window.main_load_original(url) : url;
        if (handlers.on_navigation && !handlers.on_navigation(url, frame, original)) {
            webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
            return TRUE;
        }
        if (main_frame && handlers.on_page_load) {
            handlers.on_page_load(platform::PageLoadEvent::Started);
        }
        return FALSE;
    }

    // A main-frame load that failed before its response was put to the policy (an address
    // that cannot be reached): the policy decides for it as the main frame's. One it stops
    // keeps the page in place of WebKit's error page. Cancelled loads and loads the policy
    // stopped already are left alone.
    static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* failing_uri, GError* error,
                                gpointer self) {
        const auto& window = *static_cast<LinuxWindow*>(self);
        const auto& handlers = window.handlers_;
        if (failing_uri == nullptr || !handlers.on_navigation ||
            error->domain == WEBKIT_POLICY_ERROR ||
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) {
            return FALSE;
        }
        return handlers.on_navigation(failing_uri, platform::NavigationFrame::Main,
                                      window.main_load_original(failing_uri))
                   ? FALSE
                   : TRUE;
    }

    // window.open comes here without a policy decision. No page ever gets a second view.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
        auto& handlers = static_cast<LinuxWindow*>(self)->handlers_;
        if (handlers.on_new_window) {
            handlers.on_new_window(url_of(action));
        }
        return nullptr;
    }

    // The main frame's load starts its main resource with the request the page made, before
    // any redirect.
    static void resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                                      WebKitURIRequest* request, gpointer self) {
        if (resource != webkit_web_view_get_main_resource(view)) {
            return;
        }
        const char* uri = webkit_uri_request_get_uri(request);
        static_cast<LinuxWindow*>(self)->main_load_url_ = uri == nullptr ? "" : uri;
    }

    static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto& window = *static_cast<LinuxWindow*>(self);
        if (event == WEBKIT_LOAD_COMMITTED && window.bridge_) {
            window.bridge_->page_replaced();
        }
        if (event == WEBKIT_LOAD_FINISHED) {
            window.main_load_url_.clear();
        }
        auto& handlers = window.handlers_;
        if (!handlers.on_page_load) {
            return;
        }
        if (event == WEBKIT_LOAD_FINISHED) {
            handlers.on_page_load(platform::PageLoadEvent::Finished);
        }
    }
};

LinuxWindow::LinuxWindow(WebKitWebContext* context, const manifest::WindowEntry& entry,
                         platform::WebviewHandlers handlers, const std::string& start_url,
                         GDBusConnection* session_bus, std::string desktop_id,
                         std::unique_ptr<BridgeEndpoint> bridge)
    : label_(entry.label),
      handlers_(std::move(handlers)),
      session_bus_(session_bus),
      desktop_id_(std::move(desktop_id)),
      bridge_(std::move(bridge)) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), entry.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), logical_pixels(entry.width),
                                logical_pixels(entry.height));
    webview_ =
        WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                     "user-content-manager", bridge_->content_manager(), nullptr));
    bridge_->attach(webview_);
    // Without a GPU WebKit's GL compositing runs on a software rasteriser, which costs the web
    // process about 100 MiB and CPU time for nothing; painting without it is the better path.
    if (!has_gpu_render_node()) {
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(webview_),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    gtk_widget_set_size_request(GTK_WIDGET(webview_), logical_pixels(entry.min_width),
                                logical_pixels(entry.min_height));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(webview_));

    g_signal_connect(window_, "delete-event", G_CALLBACK(Signals::delete_event), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(Signals::focus_in), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(Signals::focus_out), this);
    g_signal_connect(webview_, "decide-policy", G_CALLBACK(Signals::decide_policy), this);
    g_signal_connect(webview_, "create", G_CALLBACK(Signals::create), this);
    g_signal_connect(webview_, "load-changed", G_CALLBACK(Signals::load_changed), this);
    g_signal_connect(webview_, "load-failed", G_CALLBACK(Signals::load_failed), this);
    g_signal_connect(webview_, "resource-load-started", G_CALLBACK(Signals::resource_load_started),
                     this);

    webkit_web_view_load_uri(webview_, start_url.c_str());
    gtk_widget_show_all(window_);
}

std::string_view LinuxWindow::main_load_original(std::string_view url) const {
    return main_load_url_.empty() ? url : std::string_view(main_load_url_);
}

LinuxWindow::~LinuxWindow() {
    if (badge_source_ != 0) {
        g_source_remove(badge_source_);
    }
    destroy();
}

GtkWindow* LinuxWindow::gtk_window() const {
    return window_ ? GTK_WINDOW(window_) : nullptr;
}

void LinuxWindow::destroy() {
    if (window_ == nullptr) {
        return;
    }
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(webview_, this);
    bridge_.reset();
    GtkWidget* window = std::exchange(window_, nullptr);
    webview_ = nullptr;
    gtk_widget_destroy(window);
}

void LinuxWindow::set_icon(const manifest::Icon& icon) {
    const std::size_t pixels = std::size_t{icon.width} * icon.height;
    if (window_ == nullptr || pixels == 0 || icon.rgba.size() != pixels * 4) {
        return;
    }
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GObjectPtr<GdkPixbuf> image(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
    g_bytes_unref(bytes);
    gtk_window_set_icon(GTK_WINDOW(window_), image.get());
}

void LinuxWindow::deliver(const platform::WindowEvent& event) {
    if (event_handler_) {
        event_handler_(event);
    }
}

platform::Result<> LinuxWindow::require_window() const {
    if (window_ == nullptr) {
        return std::unexpected(platform::Error{"the window " + label_ + " is closed"});
    }
    return {};
}

std::string LinuxWindow::label() const {
    return label_;
}

platform::Result<> LinuxWindow::show() {
    if (auto alive = require_window(); !alive) {
        return alive;
    }
    gtk_widget_show(window_);
    return {};
}

platform::Result<> LinuxWindow::hide() {
    if (auto alive = require_window(); !alive) {
        return alive;
    }
    gtk_widget_hide(window_);
    return {};
}

platform::Result<> LinuxWindow::unminimize() {
    if (auto alive = require_window(); !alive) {
        return alive;
    }
    gtk_window_deiconify(GTK_WINDOW(window_));
    return {};
}

platform::Result<> LinuxWindow::set_focus() {
    if (auto alive = require_window(); !alive) {
        return alive;
    }
    gtk_window_present(GTK_WINDOW(window_));
    return {};
}

platform::Result<> LinuxWindow::set_badge_label(std::string_view label) {
    if (session_bus_ == nullptr) {
        return {};
    }
    pending_badge_ = label;
    if (badge_source_ == 0) {
        badge_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, send_pending_badge, this, nullptr);
    }
    return {};
}

gboolean LinuxWindow::send_pending_badge(gpointer self) {
    auto& window = *static_cast<LinuxWindow*>(self);
    window.badge_source_ = 0;
    send_launcher_badge(window.session_bus_, window.desktop_id_, window.pending_badge_);
    return G_SOURCE_REMOVE;
}

std::string LinuxWindow::current_url() const {
    const char* uri = webview_ ? webkit_web_view_get_uri(webview_) : nullptr;
    return uri ? uri : "";
}

void LinuxWindow::on_event(std::function<void(const platform::WindowEvent&)> handler) {
    event_handler_ = std::move(handler);
}

void LinuxWindow::handle_download(WebKitDownload* download) {
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    auto state = std::make_unique<DownloadState>();
    state->url = uri ? uri : "";
    state->on_request = handlers_.on_download_request;
    state->on_finished = handlers_.on_download_finished;
    g_object_set_data_full(G_OBJECT(download), kDownloadStateKey, state.release(),
                           [](gpointer data) { delete static_cast<DownloadState*>(data); });
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
    g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
}

}  // namespace tallowin::desktop::linux_platform
