#pragma once

#include <gio/gio.h>
#include <glib.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/bridge.hpp"
#include "platform/linux/launch_environment.hpp"
#include "platform/linux/linux_window.hpp"
#include "platform/linux/notification_service.hpp"
#include "platform/linux/secret_service_keychain.hpp"
#include "platform/linux/sni_tray.hpp"
#include "platform/platform.hpp"

// The application on GTK and WebKitGTK: one web context serving the application's own scheme,
// the windows built on it with the command bridge in their views, the tray icons and the
// notifications on the session bus, the page events, the native listeners, the keychain, and
// the main loop that request_exit ends.
//
// Threads: main thread, except `emit`, `post_to_main`, `restart`, `show_notification` and
// `keychain`, which any thread may call.
namespace tallowin::desktop::linux_platform {

class LinuxApp final : public platform::App {
  public:
    // `launch_args` are the process's arguments without the program name. Needs an initialised
    // GTK. `manifest` and `log` must outlive the application. The page's commands that pass
    // the bridge's gate go to `invoke_handler`; the addresses it opens open in
    // `launch_environment`. Fails when no invoke key can be made.
    static platform::Result<std::unique_ptr<LinuxApp>> create(
        const manifest::HostingManifest& manifest, std::vector<std::string> launch_args,
        platform::Log& log, CommandHandler invoke_handler, LaunchEnvironment launch_environment);

    ~LinuxApp() override;
    LinuxApp(const LinuxApp&) = delete;
    LinuxApp& operator=(const LinuxApp&) = delete;

    platform::Window* main_window() override;
    platform::Tray* tray(std::string_view id) override;
    platform::Result<platform::Window*> build_window(const manifest::WindowEntry& entry,
                                                     platform::WebviewHandlers handlers) override;
    platform::Result<platform::Tray*> build_tray(platform::TrayConfig config) override;
    platform::Result<> request_exit(int code) override;
    [[noreturn]] void cleanup_and_exit(int code) override;
    void restart() override;
    void emit(std::string_view event, std::string json_payload) override;
    void listen(std::string_view event,
                std::function<void(std::string_view json_payload)> handler) override;
    std::optional<std::vector<std::string>> launch_urls() override;
    std::vector<std::string> preferred_languages() override;
    platform::Result<std::filesystem::path> app_data_dir() override;
    platform::Result<std::filesystem::path> downloads_dir() override;
    bool path_exists(const std::filesystem::path& path) override;
    bool tray_host_available() override;
    platform::Result<> open_url(std::string_view url) override;
    void post_to_main(std::function<void()> task) override;
    void show_notification(std::string_view title, std::string_view body) override;
    platform::Keychain& keychain() override;

    // Runs the main loop until request_exit; answers the requested code.
    int run_loop();
    // True once `restart` ended the loop: the launcher then starts the executable again.
    bool restart_requested() const;
    // True once the loop was asked to end.
    bool exit_requested() const;

    // Hands an application event to the native listeners of its name.
    void notify_listeners(std::string_view event, std::string_view json_payload);

    // The window labelled "main" with its GTK and WebKit objects, or nullptr.
    LinuxWindow* linux_main_window();

  private:
    LinuxApp(const manifest::HostingManifest& manifest, std::vector<std::string> launch_args,
             platform::Log& log, WebKitWebContext* context, GDBusConnection* session_bus,
             InvokeKey key, CommandHandler invoke_handler, LaunchEnvironment launch_environment);

    // Destroys the main window's view and lets WebKit write the page's storage.
    void close_main_window();
    void flush_session_bus();
    // Shows the main window and gives it the focus, as a click on a notification asks.
    void present_main_window();
    void dispatch_to_page(const std::string& event, const std::string& json_payload);

    struct Signals;
    friend struct Signals;

    const manifest::HostingManifest& manifest_;
    std::vector<std::string> launch_args_;
    LaunchEnvironment launch_environment_;
    WebKitWebContext* context_;
    GDBusConnection* session_bus_;
    Bridge bridge_;
    NotificationService notifications_;
    SecretServiceKeychain keychain_;
    GMainLoop* loop_;
    int exit_code_ = 0;
    bool exit_requested_ = false;
    bool restart_requested_ = false;
    std::map<std::string, std::unique_ptr<LinuxWindow>, std::less<>> windows_;
    std::map<std::string, std::unique_ptr<SniTray>, std::less<>> trays_;
    std::map<std::string, std::vector<std::function<void(std::string_view)>>, std::less<>>
        listeners_;
    // Tasks posted by `emit` hold a weak reference, so a task left over after the application
    // was destroyed does nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace tallowin::desktop::linux_platform
