#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "manifest/hosting_manifest.hpp"

// The interface between the desktop shell's decisions and the desktop it runs on. Everything
// the shell asks of the window system, the tray, the session bus, the keychain and the file
// system goes through these classes. `linux/` implements them on GTK, WebKitGTK and the
// freedesktop services; `fake/` implements them in memory for tests. Implementations translate;
// they never decide policy.
//
// Threads: unless a method says otherwise it is called on the main thread (the thread that runs
// the event loop), and every callback the shell registers is invoked on the main thread.
namespace tallowin::desktop::platform {

// A failed platform operation, with a human-readable text for logs and error replies.
struct Error {
    std::string text;
};

template <typename T = void>
using Result = std::expected<T, Error>;

// ---- Window and webview --------------------------------------------------------------------

enum class WindowEventKind { CloseRequested, Focused, Other };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other;
    // For Focused: true when the window gained the focus, false when it lost it.
    bool gained_focus = false;
};

// Started: the main frame is about to be replaced by a page it admitted. Finished: a main-frame
// load ended, whether or not it replaced the page.
enum class PageLoadEvent { Started, Finished };

// A download the webview is about to start: the handler may replace the destination.
struct DownloadRequest {
    std::string url;
    std::filesystem::path destination;
};
struct DownloadFinished {
    std::string url;
    bool success = false;
};

// Which frame a navigation loads in, as far as the webview can tell when it asks: WebKitGTK
// knows it only once the response arrives, so it asks first with Unknown and again then. A
// main-frame load that fails before any response is asked about again as Main.
enum class NavigationFrame { Main, Sub, Unknown };

// The webview's policies, attached before the window is built.
struct WebviewHandlers {
    // A navigation of the main frame or of a frame inside the page: true lets it proceed.
    // `original_url` is the address a main-frame load began with, before the server redirected
    // it to `url`; for the other frames, and a load never redirected, it is `url` itself.
    std::function<bool(std::string_view url, NavigationFrame frame, std::string_view original_url)>
        on_navigation;
    // A request for a new window; the window is always refused.
    std::function<void(std::string_view url)> on_new_window;
    // True lets the download go on.
    std::function<bool(DownloadRequest&)> on_download_request;
    std::function<void(const DownloadFinished&)> on_download_finished;
    std::function<void(PageLoadEvent)> on_page_load;
};

class Window {
  public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    virtual Result<> show() = 0;
    virtual Result<> hide() = 0;
    virtual Result<> unminimize() = 0;
    virtual Result<> set_focus() = 0;
    // The dock or launcher badge: an empty label clears it.
    virtual Result<> set_badge_label(std::string_view label) = 0;
    // The address the webview shows now ("" before the first load).
    virtual std::string current_url() const = 0;
    // Window events, delivered on the main thread; one subscriber.
    virtual void on_event(std::function<void(const WindowEvent&)> handler) = 0;
};

// ---- Tray ----------------------------------------------------------------------------------

struct MenuItem {
    std::string id;
    std::string text;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };
enum class TrayIconEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayIconEvent {
    TrayIconEventKind kind = TrayIconEventKind::Click;
    MouseButton button = MouseButton::Left;
    ButtonState state = ButtonState::Up;
};

struct TrayConfig {
    std::string id;
    std::string tooltip;
    std::vector<MenuItem> menu;
    bool menu_on_left_click = false;
    std::optional<manifest::Icon> icon;
    std::function<void(std::string_view item_id)> on_menu_event;
    std::function<void(const TrayIconEvent&)> on_icon_event;
};

class Tray {
  public:
    virtual ~Tray() = default;
    virtual Result<> set_tooltip(std::string_view tooltip) = 0;
};

// ---- Run events ----------------------------------------------------------------------------

enum class RunEventKind {
    Ready,
    // The event loop is ending; `exit_code` is the code the process will end with.
    Exit,
    ExitRequested,
    // The user asked for the application again (the dock click, or a second launch here).
    Reopen,
    Other,
};

struct RunEvent {
    RunEventKind kind = RunEventKind::Other;
    int exit_code = 0;
};

// ---- Page commands --------------------------------------------------------------------------

// Answers one page command. Exactly one of the two is called, once, from any thread.
class Responder {
  public:
    virtual ~Responder() = default;
    // `json` is the compact JSON text of the reply value ("null", "true", an object...).
    virtual void resolve(std::string json) = 0;
    virtual void reject(std::string error_text) = 0;
};

// Raw bytes instead of a JSON object: no named argument can be read from it.
struct BytesPayload {
    std::vector<std::uint8_t> bytes;
};

// One command call that passed the bridge's gate (invoke key, main window on the app's own
// origin, capability). `payload` is the JSON text of the arguments object, or raw bytes.
struct CommandCall {
    std::string name;
    std::variant<std::string, BytesPayload> payload;
    std::unique_ptr<Responder> responder;
};

// ---- Keychain -----------------------------------------------------------------------------

// Generic passwords addressed by service and account. Calls block (the keychain may prompt or
// hang): never call them on the main thread. Safe to call from any other thread.
class Keychain {
  public:
    virtual ~Keychain() = default;
    // The stored secret, or nothing when there is no item.
    virtual Result<std::optional<std::string>> find(std::string_view service,
                                                    std::string_view account) = 0;
    // Adds the item or replaces its secret.
    virtual Result<> store(std::string_view service, std::string_view account,
                           std::string_view secret) = 0;
    // Deletes the item; no item is not an error.
    virtual Result<> remove(std::string_view service, std::string_view account) = 0;
};

// ---- Fonts --------------------------------------------------------------------------------

// The font families installed on this machine. Calls may block (the font system may first
// scan the font directories): never call them on the main thread. Safe from any thread.
class FontCatalog {
  public:
    virtual ~FontCatalog() = default;
    // The family names of every installed face, as the faces name themselves: no alias,
    // substitute or fallback of the font system's configuration counts.
    virtual Result<std::vector<std::string>> installed_families() = 0;
};

// ---- The application handle ----------------------------------------------------------------

// The running application: windows, tray, events to the page, services of the desktop.
class App {
  public:
    virtual ~App() = default;

    // The window labelled "main", or nullptr before it is built.
    virtual Window* main_window() = 0;
    // The tray icon with this id, or nullptr.
    virtual Tray* tray(std::string_view id) = 0;

    virtual Result<Window*> build_window(const manifest::WindowEntry& entry,
                                         WebviewHandlers handlers) = 0;
    virtual Result<Tray*> build_tray(TrayConfig config) = 0;

    // Asks the event loop to end with `code`; the Exit run event follows.
    virtual Result<> request_exit(int code) = 0;
    // Platform clean-up, then ends the process; used only when request_exit failed.
    [[noreturn]] virtual void cleanup_and_exit(int code) = 0;
    // Ends the event loop the way request_exit(0) does (the Exit run event follows), then
    // replaces the process with the application's executable, now the installed version,
    // started with this launch's arguments but its links, which this run took already. May be
    // called from any thread; returns at once.
    virtual void restart() = 0;

    // Sends a named event with a JSON payload to the page's listeners of that name.
    // May be called from any thread. A failed emission is dropped.
    virtual void emit(std::string_view event, std::string json_payload) = 0;
    // Subscribes a native listener to an application event ("deep-link://new-url").
    virtual void listen(std::string_view event,
                        std::function<void(std::string_view json_payload)> handler) = 0;

    // The URLs of the application's own scheme this process was launched with, or nothing
    // when they cannot be read.
    virtual std::optional<std::vector<std::string>> launch_urls() = 0;

    // The user's preferred languages, most preferred first (BCP 47-like tags).
    virtual std::vector<std::string> preferred_languages() = 0;

    virtual Result<std::filesystem::path> app_data_dir() = 0;
    virtual Result<std::filesystem::path> downloads_dir() = 0;
    // True when something exists at `path`, that is, when its metadata can be read. The
    // download policy asks it to find a free name in the Downloads folder.
    virtual bool path_exists(const std::filesystem::path& path) = 0;

    // True when the desktop shows tray icons (a StatusNotifierItem host is on the session
    // bus). Without one the tray's "Quit" cannot be reached, so closing the main window ends
    // the application instead of hiding it.
    virtual bool tray_host_available() = 0;

    // Opens an address with the desktop's default handler.
    virtual Result<> open_url(std::string_view url) = 0;

    // Runs `task` on the main thread soon. May be called from any thread.
    virtual void post_to_main(std::function<void()> task) = 0;

    // Posts a desktop notification with a title and a body and returns at once; a click on it
    // presents the main window (which then gains the focus). Whether it was displayed is never
    // known.
    virtual void show_notification(std::string_view title, std::string_view body) = 0;

    // The system keychain. The reference stays valid for the whole run. May be called from
    // any thread.
    virtual Keychain& keychain() = 0;
};

// ---- Process environment and log -----------------------------------------------------------

// Read access to the process environment; values are raw bytes (not necessarily UTF-8).
class Environment {
  public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> get(std::string_view name) const = 0;
};

// The shell's log: one line per event on standard error, behind the "[tallowin] " prefix.
// May be called from any thread.
class Log {
  public:
    virtual ~Log() = default;
    virtual void line(std::string_view text) = 0;
};

// ---- Start-up -----------------------------------------------------------------------------

// What the shell registers with the platform before the event loop starts.
struct AppCallbacks {
    // Runs once on the launching thread as soon as this launch is the running instance, before
    // the application is built, with a keychain and a font catalog that stay usable for the rest
    // of the process and the application data directory (as App::app_data_dir answers it); it
    // starts background work and returns at once.
    std::function<void(Keychain&, FontCatalog&, const Result<std::filesystem::path>& app_data_dir)>
        on_instance_claimed;
    // Runs once on the main thread when the event loop is ready. An error stops the process
    // with a panic carrying its text.
    std::function<Result<>(App&)> setup;
    std::function<void(App&, const RunEvent&)> on_run_event;
    // On the running instance, when another launch handed itself over.
    std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>
        on_second_instance;
    // Every page command that passed the gate. True when the name is one of the shell's
    // commands (the call is then answered by the shell, possibly later and from another
    // thread); false leaves the call unanswered and the platform replies
    // "Command {} not found".
    std::function<bool(App&, CommandCall&)> invoke_handler;
};

// Builds the application around a hosting manifest and runs its event loop.
class Launcher {
  public:
    virtual ~Launcher() = default;
    // Single instance first: when another instance runs, hands this launch's arguments to it
    // and ends the process with code 0. Otherwise builds the application (an error is
    // returned) and runs the event loop until the process ends; it returns only on error.
    virtual Error run(const manifest::HostingManifest& manifest, AppCallbacks callbacks) = 0;
};

}  // namespace tallowin::desktop::platform
