#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake/fake_keychain.hpp"
#include "platform/platform.hpp"

// The platform in memory, for tests. Each fake records what the shell asked of it, answers
// with what the test set up, and lets the test play the desktop's part: window, tray, webview,
// deep-link and second-launch events are triggered by calling the fake's methods, and the
// shell's handlers run synchronously inside those calls.
//
// Settings are plain public members, set before the shell runs. Threads: the records of
// `FakeApp::emit`, `FakeApp::post_to_main`, `FakeLog::line` and the command answers, which the
// interface allows from any thread, are locked, and so is the keychain; everything else belongs
// to the test's thread, which plays the main thread.
namespace tallowin::desktop::fake {

// `FakeApp::cleanup_and_exit` cannot return; it throws this instead, for the test to catch.
struct FakeProcessExit {
    int code = 0;
};

class FakeEnvironment final : public platform::Environment {
  public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values);

    void set(std::string name, std::string value);
    void unset(std::string_view name);
    std::optional<std::string> get(std::string_view name) const override;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// Records each line, without the "[tallowin] " prefix the real log adds.
class FakeLog final : public platform::Log {
  public:
    void line(std::string_view text) override;

    std::vector<std::string> lines() const;
    bool has_line(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class FakeWindow final : public platform::Window {
  public:
    FakeWindow(manifest::WindowEntry entry, platform::WebviewHandlers handlers);

    std::string label() const override;
    platform::Result<> show() override;
    platform::Result<> hide() override;
    platform::Result<> unminimize() override;
    platform::Result<> set_focus() override;
    platform::Result<> set_badge_label(std::string_view label) override;
    std::string current_url() const override;
    void on_event(std::function<void(const platform::WindowEvent&)> handler) override;

    // Settings. When set, show, hide, unminimize and set_focus answer this error (the call is
    // still recorded).
    std::optional<std::string> fail_calls;
    // When set, set_badge_label answers this error (the label is still recorded).
    std::optional<std::string> fail_badge;
    std::string url;

    // Records: "show", "hide", "unminimize" and "set_focus", in call order; the badge labels.
    std::vector<std::string> calls;
    std::vector<std::string> badge_labels;
    const manifest::WindowEntry& entry() const { return entry_; }
    bool has_event_handler() const { return static_cast<bool>(event_handler_); }

    // The desktop's part: window events, and the webview's requests to its policies.
    void send_event(const platform::WindowEvent& event);
    // `original` is the address the load began with: `target` unless given.
    bool navigate(std::string_view target,
                  platform::NavigationFrame frame = platform::NavigationFrame::Main,
                  std::optional<std::string_view> original = std::nullopt);
    void request_new_window(std::string_view target);
    bool request_download(platform::DownloadRequest& request);
    void finish_download(const platform::DownloadFinished& finished);
    void load_page(platform::PageLoadEvent event);

  private:
    platform::Result<> record(std::string call);

    manifest::WindowEntry entry_;
    platform::WebviewHandlers handlers_;
    std::function<void(const platform::WindowEvent&)> event_handler_;
};

class FakeTray final : public platform::Tray {
  public:
    explicit FakeTray(platform::TrayConfig config);

    platform::Result<> set_tooltip(std::string_view tooltip) override;

    // The configuration it was built with; `tooltip` follows set_tooltip.
    const platform::TrayConfig& config() const { return config_; }
    // Every tooltip set after the build.
    std::vector<std::string> tooltips;
    // When set, set_tooltip answers this error (the tooltip is still recorded).
    std::optional<std::string> fail_tooltip;

    // The desktop's part: a chosen menu item, an event on the icon.
    void choose_menu_item(std::string_view id);
    void send_icon_event(const platform::TrayIconEvent& event);

  private:
    platform::TrayConfig config_;
};

// ---- Page commands ------------------------------------------------------------------------

// One answer a command call received.
struct CommandAnswer {
    enum class Kind { Resolved, Rejected };
    Kind kind = Kind::Resolved;
    // The JSON text of a resolved call, the error text of a rejected one.
    std::string text;

    bool operator==(const CommandAnswer&) const = default;
    static CommandAnswer resolved(std::string json) { return {Kind::Resolved, std::move(json)}; }
    static CommandAnswer rejected(std::string text) { return {Kind::Rejected, std::move(text)}; }
};

// What the responder of one call saw, shared between the responder (which the shell may move
// to another thread and destroy there) and the test. Any thread.
class AnswerRecord {
  public:
    void add(CommandAnswer answer);
    void mark_released();

    // Every answer so far, in order (a correct shell gives at most one).
    std::vector<CommandAnswer> answers() const;
    // True once the responder was destroyed.
    bool released() const;
    // Waits until the call was answered or its responder destroyed, at most `limit`; the first
    // answer, or nothing when there was none by then.
    std::optional<CommandAnswer> wait(std::chrono::milliseconds limit) const;

  private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<CommandAnswer> answers_;
    bool released_ = false;
};

// Records every resolve and reject into its AnswerRecord, and its own destruction.
class RecordingResponder final : public platform::Responder {
  public:
    explicit RecordingResponder(std::shared_ptr<AnswerRecord> record);
    ~RecordingResponder() override;
    RecordingResponder(const RecordingResponder&) = delete;
    RecordingResponder& operator=(const RecordingResponder&) = delete;

    void resolve(std::string json) override;
    void reject(std::string error_text) override;

  private:
    std::shared_ptr<AnswerRecord> record_;
};

// A call as the bridge's gate hands it over, with a recording responder.
struct RecordedCall {
    platform::CommandCall call;
    std::shared_ptr<AnswerRecord> record;
};

RecordedCall make_command_call(std::string name,
                               std::variant<std::string, platform::BytesPayload> payload = "{}");

// What the shell's command handler made of one posted call.
struct PostedCall {
    // The handler's answer: true when the name is one of the shell's commands.
    bool handled = false;
    std::shared_ptr<AnswerRecord> record;
    // The call after the handler: moved out when handled, untouched otherwise.
    platform::CommandCall call;
};

struct ShownNotification {
    std::string title;
    std::string body;

    bool operator==(const ShownNotification&) const = default;
};

struct EmittedEvent {
    std::string event;
    std::string payload;

    bool operator==(const EmittedEvent&) const = default;
};

class FakeApp final : public platform::App {
  public:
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

    // Settings: what the desktop answers.
    std::optional<std::vector<std::string>> launch;
    std::vector<std::string> languages;
    // No application data directory unless a test gives one, so crash recording stays off.
    platform::Result<std::filesystem::path> app_data =
        std::unexpected(platform::Error{"no application data directory in the fake"});
    platform::Result<std::filesystem::path> downloads = std::filesystem::path("/fake/Downloads");
    std::set<std::filesystem::path> existing_paths;
    bool tray_host = true;
    // When set, the operation answers this error.
    std::optional<std::string> fail_build_window;
    std::optional<std::string> fail_build_tray;
    std::optional<std::string> fail_request_exit;
    std::optional<std::string> fail_open_url;

    // Records.
    std::vector<int> exit_requests;
    // Opened addresses, including those whose opening was made to fail.
    std::vector<std::string> opened_urls;
    std::vector<ShownNotification> notifications;
    // The keychain behind keychain(); the test sets how it behaves.
    FakeKeychain fake_keychain;
    std::vector<EmittedEvent> emitted() const;
    // How often restart was asked for (from any thread).
    int restarts() const;
    FakeWindow* fake_main_window();
    FakeTray* fake_tray(std::string_view id);

    // The desktop's part.
    // Runs `setup` and keeps the callbacks for the other triggers; answers setup's result.
    platform::Result<> start(platform::AppCallbacks callbacks);
    void send_run_event(const platform::RunEvent& event);
    void hand_over_second_launch(const std::vector<std::string>& args, const std::string& cwd);
    // Delivers an application event to its native listeners; false when none listens.
    bool deliver_event(std::string_view event, std::string_view json_payload);
    // Runs the tasks posted to the main thread so far; answers how many ran.
    std::size_t run_posted_tasks();
    // A page command that passed the gate, handed to the command handler that `start`
    // registered.
    PostedCall post_command(std::string name,
                            std::variant<std::string, platform::BytesPayload> payload = "{}");

  private:
    std::vector<std::unique_ptr<FakeWindow>> windows_;
    std::vector<std::unique_ptr<FakeTray>> trays_;
    std::multimap<std::string, std::function<void(std::string_view)>, std::less<>> listeners_;
    platform::AppCallbacks callbacks_;
    mutable std::mutex mutex_;
    std::vector<EmittedEvent> emitted_;
    std::vector<std::function<void()>> posted_;
    int restarts_ = 0;
};

// Records the manifest it is given and answers `error`: it has no event loop to run.
class FakeLauncher final : public platform::Launcher {
  public:
    platform::Error run(const manifest::HostingManifest& manifest,
                        platform::AppCallbacks callbacks) override;

    platform::Error error{"the fake launcher runs no event loop"};
    std::optional<manifest::HostingManifest> manifest;
};

}  // namespace tallowin::desktop::fake
