#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "state.hpp"

// The run marker's heartbeat: every 60 seconds the thread "run-marker" rewrites the marker with
// the time, unless a clean exit has begun. It works on its own copies and shares only the
// clean-exit flag, which it reads with a sequentially consistent load before each rewrite, and
// the lock under which the exit paths change the flag and remove the marker: it holds that lock
// from its look at the flag to the end of its rewrite.
namespace tallowin::desktop {

inline constexpr std::chrono::seconds kHeartbeatInterval{60};

struct HeartbeatConfig {
    std::filesystem::path marker_dir;
    std::string version;
    std::string platform;
    std::uint64_t start_ms = 0;
};

// Waits for the given time before a rewrite. Answers false to end the loop; the product's
// sleep never does.
using HeartbeatSleep = std::function<bool(std::chrono::seconds)>;

// What the heartbeat shares with the exit paths: the clean-exit flag and the lock it is changed
// under together with the marker. Both must live until the process ends, as the Shell's do.
struct CleanExitShare {
    const std::atomic<bool>& clean_exit;
    std::mutex& marker_lock;
};

// Forever: sleep, then, holding `share.marker_lock`, rewrite the marker with `clock`'s time as
// its heartbeat unless the clean-exit flag is set. Returns only when `sleep` answers false.
void heartbeat_loop(const HeartbeatConfig& config, CleanExitShare share,
                    const HeartbeatSleep& sleep, const WallClock& clock);

// The start routine of the thread "run-marker": names the thread, gives it an alternate signal
// stack, then runs `heartbeat_loop` with real sleeps and the system clock, which never end.
void heartbeat_thread(const HeartbeatConfig& config, CleanExitShare share);

// Starts `heartbeat_thread` on a detached thread with the default stack size. The error is the
// system's text.
std::expected<void, std::string> start_heartbeat_thread(HeartbeatConfig config,
                                                        CleanExitShare share);

}  // namespace tallowin::desktop
