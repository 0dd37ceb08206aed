#include "platform/linux/linux_app.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <utility>

#include "platform/linux/app_page_uri.hpp"
#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/desktop_services.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/launch_args.hpp"
#include "platform/linux/main_thread_task.hpp"
#include "platform/linux/page_event_script.hpp"
#include "process_end.hpp"
#include "tallowin/core/app_scheme.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

constexpr std::string_view kMainLabel = "main";

// The entry's page "index.html" is the page shell, served at the root so that the page's
// router starts at "/".
std::string start_url_for(std::string_view page) {
    if (page.empty() || page == "index.html") {
        return std::string(core::kAppStartUrl);
    }
    return fmt::format("{}/{}", core::kAppOrigin, page);
}

// The view's storage (localStorage, IndexedDB, cookies) under the user's data and cache
// directories, or in memory when there is no data directory.
WebKitWebsiteDataManager* website_data_manager(std::string_view identifier, platform::Log& log) {
    const auto data_dir = xdg_app_data_dir(identifier);
    if (!data_dir) {
        log.line(fmt::format("webview storage kept in memory: {}", data_dir.error().text));
        return webkit_website_data_manager_new_ephemeral();
    }
    const std::filesystem::path cache_dir =
        std::filesystem::path(g_get_user_cache_dir()) / identifier / "webview";
    const std::filesystem::path base_dir = *data_dir / "webview";
    return WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", base_dir.c_str(),
                     "base-cache-directory", cache_dir.c_str(), nullptr));
}

// The web processes' own memory watch: WebKit measures a web process's footprint on its main
// thread by reading the whole of /proc/self/smaps, which in a long conversation's page holds that
// thread a hundred milliseconds and more, a hitch in any scroll under way. Every 30 seconds by
// default; every five minutes keeps the watch over the process's memory with a tenth of the
// hitches.
constexpr double kMemoryWatchSeconds = 300;

WebKitWebContext* web_context(WebKitWebsiteDataManager* data) {
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_poll_interval(memory, kMemoryWatchSeconds);
    auto* context =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                        "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    return context;
}

GDBusConnection* session_bus(platform::Log& log) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        GErrorPtr owned(error);
        log.line(fmt::format("session bus unavailable: {}", owned ? owned->message : "unknown"));
    }
    return bus;
}

}  // namespace

struct LinuxApp::Signals {
    static void download_started(WebKitWebContext*, WebKitDownload* download, gpointer self) {
        auto& app = *static_cast<LinuxApp*>(self);
        WebKitWebView* view = webkit_download_get_web_view(download);
        for (auto& [label, window] : app.windows_) {
            if (view != nullptr && window->webview() == view) {
                window->handle_download(download);
                return;
            }
        }
        webkit_download_cancel(download);
    }
};

platform::Result<std::unique_ptr<LinuxApp>> LinuxApp::create(
    const manifest::HostingManifest& manifest, std::vector<std::string> launch_args,
    platform::Log& log, CommandHandler invoke_handler, LaunchEnvironment launch_environment) {
    auto key = InvokeKey::generate();
    if (!key) {
        return std::unexpected(key.error());
    }
    GObjectPtr<WebKitWebsiteDataManager> data(
        website_data_manager(manifest.package.identifier, log));
    WebKitWebContext* context = web_context(data.get());
    // The web processes run in WebKit's bubblewrap sandbox.
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    register_asset_scheme(context, manifest);
    return std::unique_ptr<LinuxApp>(
        new LinuxApp(manifest, std::move(launch_args), log, context, session_bus(log),
                     std::move(*key), std::move(invoke_handler), std::move(launch_environment)));
}

LinuxApp::LinuxApp(const manifest::HostingManifest& manifest, std::vector<std::string> launch_args,
                   platform::Log& log, WebKitWebContext* context, GDBusConnection* session_bus,
                   InvokeKey key, CommandHandler invoke_handler,
                   LaunchEnvironment launch_environment)
    : manifest_(manifest),
      launch_args_(std::move(launch_args)),
      launch_environment_(std::move(launch_environment)),
      context_(context),
      session_bus_(session_bus),
      bridge_(manifest, log, *this, std::move(key), std::move(invoke_handler)),
      notifications_(session_bus, manifest.package.identifier, [this] { present_main_window(); }),
      loop_(g_main_loop_new(nullptr, FALSE)) {
    g_signal_connect(context_, "download-started", G_CALLBACK(Signals::download_started), this);
}

LinuxApp::~LinuxApp() {
    trays_.clear();
    windows_.clear();
    g_signal_handlers_disconnect_by_data(context_, this);
    g_object_unref(context_);
    if (session_bus_ != nullptr) {
        g_object_unref(session_bus_);
    }
    g_main_loop_unref(loop_);
}

platform::Window* LinuxApp::main_window() {
    return linux_main_window();
}

LinuxWindow* LinuxApp::linux_main_window() {
    const auto found = windows_.find(kMainLabel);
    return found == windows_.end() ? nullptr : found->second.get();
}

platform::Tray* LinuxApp::tray(std::string_view id) {
    const auto found = trays_.find(id);
    return found == trays_.end() ? nullptr : found->second.get();
}

platform::Result<platform::Window*> LinuxApp::build_window(const manifest::WindowEntry& entry,
                                                           platform::WebviewHandlers handlers) {
    if (windows_.contains(entry.label)) {
        return std::unexpected(
            platform::Error{fmt::format("a window labelled `{}` already exists", entry.label)});
    }
    auto window = std::make_unique<LinuxWindow>(
        context_, entry, std::move(handlers), start_url_for(entry.page), session_bus_,
        std::string(kDesktopFileName), bridge_.open_endpoint(entry.label));
    window->set_icon(manifest_.default_icon);
    platform::Window* built = window.get();
    windows_.emplace(entry.label, std::move(window));
    return built;
}

bool LinuxApp::tray_host_available() {
    return session_bus_ != nullptr && linux_platform::tray_host_available(session_bus_);
}

platform::Result<platform::Tray*> LinuxApp::build_tray(platform::TrayConfig config) {
    if (session_bus_ == nullptr) {
        return std::unexpected(platform::Error{"no session bus to show the tray icon on"});
    }
    if (trays_.contains(config.id)) {
        return std::unexpected(
            platform::Error{fmt::format("a tray icon with id `{}` already exists", config.id)});
    }
    std::string id = config.id;
    auto tray = SniTray::create(session_bus_, std::move(config));
    if (!tray) {
        return std::unexpected(tray.error());
    }
    platform::Tray* built = tray->get();
    trays_.emplace(std::move(id), std::move(*tray));
    return built;
}

void LinuxApp::close_main_window() {
    if (LinuxWindow* window = linux_main_window()) {
        window->destroy();
    }
}

platform::Result<> LinuxApp::request_exit(int code) {
    exit_code_ = code;
    exit_requested_ = true;
    close_main_window();
    g_main_loop_quit(loop_);
    return {};
}

void LinuxApp::cleanup_and_exit(int code) {
    close_main_window();
    flush_session_bus();
    end_process(code);
}

void LinuxApp::restart() {
    post_to_main([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.lock()) {
            restart_requested_ = true;
            request_exit(0);
        }
    });
}

bool LinuxApp::restart_requested() const {
    return restart_requested_;
}

bool LinuxApp::exit_requested() const {
    return exit_requested_;
}

int LinuxApp::run_loop() {
    g_main_loop_run(loop_);
    // The window destroyed by the exit request leaves the screen now, not only when the process
    // ends after the exit's waits: the loop that would have sent that to the X server is over.
    if (GdkDisplay* display = gdk_display_get_default()) {
        gdk_display_flush(display);
    }
    flush_session_bus();
    return exit_code_;
}

// The process ends without tearing the bus down: the replies to calls answered in the loop's
// last turn (the tray's Quit) must reach their callers first.
void LinuxApp::flush_session_bus() {
    if (session_bus_ != nullptr) {
        g_dbus_connection_flush_sync(session_bus_, nullptr, nullptr);
    }
}

void LinuxApp::emit(std::string_view event, std::string json_payload) {
    post_to_main([this, alive = std::weak_ptr<int>(lifetime_), name = std::string(event),
                  payload = std::move(json_payload)] {
        if (alive.lock()) {
            dispatch_to_page(name, payload);
        }
    });
}

// Events reach the page's listeners of that name only while the main view shows the
// application's own origin.
void LinuxApp::dispatch_to_page(const std::string& event, const std::string& json_payload) {
    LinuxWindow* window = linux_main_window();
    if (window == nullptr || window->webview() == nullptr || window->bridge() == nullptr ||
        !is_app_page_uri(window->current_url())) {
        return;
    }
    const std::vector<std::uint32_t> listeners = window->bridge()->listeners().ids_for(event);
    if (listeners.empty()) {
        return;
    }
    const auto script = page_event_script(event, listeners, json_payload);
    if (!script) {
        return;
    }
    webkit_web_view_evaluate_javascript(window->webview(), script->c_str(),
                                        static_cast<gssize>(script->size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void LinuxApp::listen(std::string_view event,
                      std::function<void(std::string_view json_payload)> handler) {
    listeners_[std::string(event)].push_back(std::move(handler));
}

void LinuxApp::notify_listeners(std::string_view event, std::string_view json_payload) {
    const auto found = listeners_.find(event);
    if (found == listeners_.end()) {
        return;
    }
    // A copy, so a listener may subscribe further listeners while it runs.
    const auto handlers = found->second;
    for (const auto& handler : handlers) {
        handler(json_payload);
    }
}

std::optional<std::vector<std::string>> LinuxApp::launch_urls() {
    return deep_link_args(launch_args_);
}

std::vector<std::string> LinuxApp::preferred_languages() {
    return preferred_languages_from_env();
}

platform::Result<std::filesystem::path> LinuxApp::app_data_dir() {
    return xdg_app_data_dir(manifest_.package.identifier);
}

platform::Result<std::filesystem::path> LinuxApp::downloads_dir() {
    return xdg_downloads_dir();
}

// An entry counts when its own metadata can be read: a link that points nowhere still takes
// the name.
bool LinuxApp::path_exists(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status);
}

platform::Result<> LinuxApp::open_url(std::string_view url) {
    return open_url_default(url, launch_environment_);
}

void LinuxApp::post_to_main(std::function<void()> task) {
    post_to_main_thread(std::move(task));
}

void LinuxApp::show_notification(std::string_view title, std::string_view body) {
    run_on_main_thread([this, alive = std::weak_ptr<int>(lifetime_), title = std::string(title),
                        body = std::string(body)] {
        if (alive.lock()) {
            notifications_.show(title, body);
        }
    });
}

void LinuxApp::present_main_window() {
    if (LinuxWindow* window = linux_main_window()) {
        window->show();
        window->unminimize();
        window->set_focus();
    }
}

platform::Keychain& LinuxApp::keychain() {
    return keychain_;
}

}  // namespace tallowin::desktop::linux_platform
