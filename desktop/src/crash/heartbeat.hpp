#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "state.hpp"

// The run marker's heartbeat: every 60 seconds the thread "run-marker" rewrites the marker with
// the time, unless a clean exit has begun. It works on its own copies and shares only the
// clean-exit flag, which it reads with a sequentially consistent load before each rewrite.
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

// Forever: sleep, then rewrite the marker with `clock`'s time as its heartbeat unless
// `clean_exit` is set. Returns only when `sleep` answers false.
void heartbeat_loop(const HeartbeatConfig& config, const std::atomic<bool>& clean_exit,
                    const HeartbeatSleep& sleep, const WallClock& clock);

// The start routine of the thread "run-marker": names the thread, gives it an alternate signal
// stack, then runs `heartbeat_loop` with real sleeps and the system clock, which never end.
void heartbeat_thread(const HeartbeatConfig& config, const std::atomic<bool>& clean_exit);

// Starts `heartbeat_thread` on a detached thread with the default stack size. `clean_exit` must
// live until the process ends, as the Shell's flag does. The error is the system's text.
std::expected<void, std::string> start_heartbeat_thread(HeartbeatConfig config,
                                                        const std::atomic<bool>& clean_exit);

}  // namespace tallowin::desktop
