#include "fake_platform.hpp"

#include <algorithm>
#include <utility>

namespace tallowin::desktop::fake {

namespace {

platform::Result<> answer(const std::optional<std::string>& failure) {
    if (failure) {
        return std::unexpected(platform::Error{*failure});
    }
    return {};
}

}  // namespace

// ---- FakeEnvironment -----------------------------------------------------------------------

FakeEnvironment::FakeEnvironment(
    std::initializer_list<std::pair<const std::string, std::string>> values)
    : values_(values.begin(), values.end()) {}

void FakeEnvironment::set(std::string name, std::string value) {
    values_.insert_or_assign(std::move(name), std::move(value));
}

void FakeEnvironment::unset(std::string_view name) {
    if (auto found = values_.find(name); found != values_.end()) {
        values_.erase(found);
    }
}

std::optional<std::string> FakeEnvironment::get(std::string_view name) const {
    if (auto found = values_.find(name); found != values_.end()) {
        return found->second;
    }
    return std::nullopt;
}

// ---- FakeLog -------------------------------------------------------------------------------

void FakeLog::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(text);
}

std::vector<std::string> FakeLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool FakeLog::has_line(std::string_view text) const {
    return count(text) > 0;
}

std::size_t FakeLog::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::ranges::count(lines_, text));
}

void FakeLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

// ---- Page commands ------------------------------------------------------------------------

void AnswerRecord::add(CommandAnswer answer) {
    {
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(answer));
    }
    changed_.notify_all();
}

void AnswerRecord::mark_released() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

std::vector<CommandAnswer> AnswerRecord::answers() const {
    std::lock_guard lock(mutex_);
    return answers_;
}

bool AnswerRecord::released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

std::optional<CommandAnswer> AnswerRecord::wait(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return !answers_.empty() || released_; });
    if (answers_.empty()) {
        return std::nullopt;
    }
    return answers_.front();
}

RecordingResponder::RecordingResponder(std::shared_ptr<AnswerRecord> record)
    : record_(std::move(record)) {}

RecordingResponder::~RecordingResponder() {
    record_->mark_released();
}

void RecordingResponder::resolve(std::string json) {
    record_->add(CommandAnswer::resolved(std::move(json)));
}

void RecordingResponder::reject(std::string error_text) {
    record_->add(CommandAnswer::rejected(std::move(error_text)));
}

RecordedCall make_command_call(std::string name,
                               std::variant<std::string, platform::BytesPayload> payload) {
    auto record = std::make_shared<AnswerRecord>();
    return RecordedCall{
        .call = platform::CommandCall{std::move(name), std::move(payload),
                                      std::make_unique<RecordingResponder>(record)},
        .record = record,
    };
}

// ---- FakeWindow ----------------------------------------------------------------------------

FakeWindow::FakeWindow(manifest::WindowEntry entry, platform::WebviewHandlers handlers)
    : entry_(std::move(entry)), handlers_(std::move(handlers)) {}

std::string FakeWindow::label() const {
    return entry_.label;
}

platform::Result<> FakeWindow::record(std::string call) {
    calls.push_back(std::move(call));
    return answer(fail_calls);
}

platform::Result<> FakeWindow::show() {
    return record("show");
}
platform::Result<> FakeWindow::hide() {
    return record("hide");
}
platform::Result<> FakeWindow::unminimize() {
    return record("unminimize");
}
platform::Result<> FakeWindow::set_focus() {
    return record("set_focus");
}

platform::Result<> FakeWindow::set_badge_label(std::string_view label) {
    badge_labels.emplace_back(label);
    return answer(fail_badge);
}

std::string FakeWindow::current_url() const {
    return url;
}

void FakeWindow::on_event(std::function<void(const platform::WindowEvent&)> handler) {
    event_handler_ = std::move(handler);
}

void FakeWindow::send_event(const platform::WindowEvent& event) {
    if (event_handler_) {
        event_handler_(event);
    }
}

bool FakeWindow::navigate(std::string_view target, platform::NavigationFrame frame,
                          std::optional<std::string_view> original) {
    return handlers_.on_navigation(target, frame, original.value_or(target));
}

void FakeWindow::request_new_window(std::string_view target) {
    handlers_.on_new_window(target);
}

bool FakeWindow::request_download(platform::DownloadRequest& request) {
    return handlers_.on_download_request(request);
}

void FakeWindow::finish_download(const platform::DownloadFinished& finished) {
    handlers_.on_download_finished(finished);
}

void FakeWindow::load_page(platform::PageLoadEvent event) {
    handlers_.on_page_load(event);
}

// ---- FakeTray ------------------------------------------------------------------------------

FakeTray::FakeTray(platform::TrayConfig config) : config_(std::move(config)) {}

platform::Result<> FakeTray::set_tooltip(std::string_view tooltip) {
    config_.tooltip = tooltip;
    tooltips.emplace_back(tooltip);
    return answer(fail_tooltip);
}

void FakeTray::choose_menu_item(std::string_view id) {
    config_.on_menu_event(id);
}

void FakeTray::send_icon_event(const platform::TrayIconEvent& event) {
    config_.on_icon_event(event);
}

// ---- FakeApp -------------------------------------------------------------------------------

platform::Window* FakeApp::main_window() {
    return fake_main_window();
}

FakeWindow* FakeApp::fake_main_window() {
    for (const std::unique_ptr<FakeWindow>& window : windows_) {
        if (window->label() == "main") {
            return window.get();
        }
    }
    return nullptr;
}

platform::Tray* FakeApp::tray(std::string_view id) {
    return fake_tray(id);
}

FakeTray* FakeApp::fake_tray(std::string_view id) {
    for (const std::unique_ptr<FakeTray>& tray : trays_) {
        if (tray->config().id == id) {
            return tray.get();
        }
    }
    return nullptr;
}

platform::Result<platform::Window*> FakeApp::build_window(const manifest::WindowEntry& entry,
                                                          platform::WebviewHandlers handlers) {
    if (fail_build_window) {
        return std::unexpected(platform::Error{*fail_build_window});
    }
    windows_.push_back(std::make_unique<FakeWindow>(entry, std::move(handlers)));
    return windows_.back().get();
}

platform::Result<platform::Tray*> FakeApp::build_tray(platform::TrayConfig config) {
    if (fail_build_tray) {
        return std::unexpected(platform::Error{*fail_build_tray});
    }
    trays_.push_back(std::make_unique<FakeTray>(std::move(config)));
    return trays_.back().get();
}

platform::Result<> FakeApp::request_exit(int code) {
    exit_requests.push_back(code);
    return answer(fail_request_exit);
}

void FakeApp::cleanup_and_exit(int code) {
    throw FakeProcessExit{code};
}

void FakeApp::restart() {
    std::lock_guard lock(mutex_);
    ++restarts_;
}

int FakeApp::restarts() const {
    std::lock_guard lock(mutex_);
    return restarts_;
}

void FakeApp::emit(std::string_view event, std::string json_payload) {
    std::lock_guard lock(mutex_);
    emitted_.push_back({std::string(event), std::move(json_payload)});
}

std::vector<EmittedEvent> FakeApp::emitted() const {
    std::lock_guard lock(mutex_);
    return emitted_;
}

void FakeApp::listen(std::string_view event,
                     std::function<void(std::string_view json_payload)> handler) {
    listeners_.emplace(std::string(event), std::move(handler));
}

bool FakeApp::deliver_event(std::string_view event, std::string_view json_payload) {
    auto [first, last] = listeners_.equal_range(event);
    for (auto listener = first; listener != last; ++listener) {
        listener->second(json_payload);
    }
    return first != last;
}

std::optional<std::vector<std::string>> FakeApp::launch_urls() {
    return launch;
}

std::vector<std::string> FakeApp::preferred_languages() {
    return languages;
}

platform::Result<std::filesystem::path> FakeApp::app_data_dir() {
    return app_data;
}

platform::Result<std::filesystem::path> FakeApp::downloads_dir() {
    return downloads;
}

bool FakeApp::path_exists(const std::filesystem::path& path) {
    return existing_paths.contains(path);
}

bool FakeApp::tray_host_available() {
    return tray_host;
}

platform::Result<> FakeApp::open_url(std::string_view url) {
    opened_urls.emplace_back(url);
    return answer(fail_open_url);
}

void FakeApp::post_to_main(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
}

std::size_t FakeApp::run_posted_tasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(posted_);
    }
    for (const std::function<void()>& task : tasks) {
        task();
    }
    return tasks.size();
}

void FakeApp::show_notification(std::string_view title, std::string_view body) {
    notifications.push_back({std::string(title), std::string(body)});
}

platform::Keychain& FakeApp::keychain() {
    return fake_keychain;
}

PostedCall FakeApp::post_command(std::string name,
                                 std::variant<std::string, platform::BytesPayload> payload) {
    RecordedCall recorded = make_command_call(std::move(name), std::move(payload));
    const bool handled = callbacks_.invoke_handler(*this, recorded.call);
    return PostedCall{handled, std::move(recorded.record), std::move(recorded.call)};
}

platform::Result<> FakeApp::start(platform::AppCallbacks callbacks) {
    callbacks_ = std::move(callbacks);
    return callbacks_.setup(*this);
}

void FakeApp::send_run_event(const platform::RunEvent& event) {
    callbacks_.on_run_event(*this, event);
}

void FakeApp::hand_over_second_launch(const std::vector<std::string>& args,
                                      const std::string& cwd) {
    callbacks_.on_second_instance(*this, args, cwd);
}

// ---- FakeLauncher --------------------------------------------------------------------------

platform::Error FakeLauncher::run(const manifest::HostingManifest& given,
                                  platform::AppCallbacks /*callbacks*/) {
    manifest = given;
    return error;
}

}  // namespace tallowin::desktop::fake
