#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "guarded.hpp"
#include "installed_fonts.hpp"
#include "keychain_call.hpp"
#include "pending_sign_outs.hpp"
#include "tallowin/core/config.hpp"
#include "tallowin/core/deeplink.hpp"
#include "tallowin/core/run_marker_line.hpp"
#include "updater/swap_gate.hpp"

// The one state of the desktop shell, built by start-up and shared by every handler, command
// and task for the rest of the process. Fields that change each have their own lock (see
// Guarded) or are atomics; `config`, `account` and `started` are read-only after construction.
// No handler holds two of these locks at once.
namespace tallowin::desktop {

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The last notification's conversation link, taken when the main window gains the focus.
struct NotifyLink {
    struct Stored {
        std::string link;         // full text of a conversation link
        std::uint64_t at_ms = 0;  // ms_since_start when it was stored
    };
    std::optional<Stored> link;
    std::uint64_t max_age_ms = 15000;
};

// The session secrets per keychain account: a memory copy, and the keychain behind it.
// Shared by the Shell and every running secret task (behaviour in secret_store.hpp).
struct SecretStore {
    Guarded<std::map<std::string, std::string>> memory;
    std::string service = "app.tallowin.desktop";
    // How long one keychain call is awaited.
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
    // Set (release) by the first failed keychain call, read with acquire; never cleared.
    std::atomic<bool> keychain_down{false};
    // Changed only by one atomic exchange, so the notice is given once.
    std::atomic<bool> notice_given{false};
    // Every keychain operation goes through it, so one account's take effect in order.
    KeychainQueue keychain_queue;
    // The sign-outs the keychain has not carried out yet; shared with the queued operations,
    // which may outlive the store.
    std::shared_ptr<PendingSignOuts> sign_outs = std::make_shared<PendingSignOuts>();
    // How long a clean end of the process waits for the keychain operations still queued.
    std::chrono::milliseconds exit_wait{std::chrono::seconds(5)};
    // Told when that end finds operations queued, just before it waits for them: a seam
    // through which a test acts while the end waits (see `KeychainQueue::wait_until_idle`).
    std::function<void()> on_exit_wait;
    // The read of the stored session begun at process start, until the first read takes it or
    // a write or delete makes it stale.
    Guarded<std::optional<std::future<KeychainAnswer>>> early_read;
};

// A release the update check found, kept for the installation.
struct AvailableUpdate {
    std::string version;
    std::string download_url;
    // The release manifest's signature of the archive.
    std::string signature;
    // Extra request headers (name, value) for the download; an Accept header among them
    // replaces the default one.
    std::vector<std::pair<std::string, std::string>> headers{};
};

class Shell {
  public:
    Shell(std::expected<core::ServerConfig, core::ConfigError> server_config, MonotonicClock clock);

    const std::expected<core::ServerConfig, core::ConfigError> config;
    // "session@{origin}", or "" when the server address was refused.
    const std::string account;
    const std::chrono::steady_clock::time_point started;
    const std::shared_ptr<SecretStore> secrets;
    // The font-stack families this machine has, as the query begun at start answers them.
    const std::shared_ptr<InstalledFonts> fonts;
    Guarded<core::LinkQueue> links;
    Guarded<NotifyLink> notify_link;
    Guarded<std::uint32_t> badge;
    Guarded<std::optional<AvailableUpdate>> pending_update;
    // Shared with the update installation, whose swap the process's end waits for.
    const std::shared_ptr<updater::SwapGate> swap_gate = std::make_shared<updater::SwapGate>();
    SetOnce<std::filesystem::path> crash_dir;
    SetOnce<std::filesystem::path> marker_dir;
    // This run's marker as setup wrote it (its heartbeat the start), set with `marker_dir`: a
    // clean exit that does not happen puts it back.
    SetOnce<core::RunMarker> run_marker;
    // Set, with sequentially consistent stores, by every clean exit path; the run-marker
    // heartbeat skips its rewrite while it is set.
    std::atomic<bool> CLEAN_EXIT{false};
    // Held while `CLEAN_EXIT` changes together with the removal or the rewrite of the run
    // marker, and by the heartbeat from its look at the flag to its rewrite: a rewrite begun
    // before a clean exit never lands after the exit removed the marker.
    std::mutex marker_lock;
    // Under `marker_lock`: the process's own end has begun (a quit, the loop's end), which no
    // failed update takes back.
    bool end_begun = false;

    // Milliseconds on the monotonic clock since `started`; 0 if the clock went backwards.
    std::uint64_t ms_since_start() const;

  private:
    MonotonicClock clock_;
};

}  // namespace tallowin::desktop
