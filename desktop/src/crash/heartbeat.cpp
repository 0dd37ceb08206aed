/*
 * The loop takes its sleep and clock as arguments, and the thread routine binds them to the real
 * ones. Starting moves the config into the new thread, while the flag and the lock stay shared by
 * reference.
 */
#include "heartbeat.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "alternate_signal_stack.hpp"
#include "now_ms.hpp"
#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/run_marker_line.hpp"

namespace tallowin::desktop {

namespace {

constexpr const char* kThreadName = "run-marker";

}  // namespace

void heartbeat_loop(const HeartbeatConfig& config, CleanExitShare share,
                    const HeartbeatSleep& sleep, const WallClock& clock) {
    while (sleep(kHeartbeatInterval)) {
        const std::lock_guard lock(share.marker_lock);
        // Read under the lock: an exit path that sets the flag and removes the marker under the
        // same lock cannot be followed by a rewrite that brings the marker back.
        if (share.clean_exit.load()) {
            // Goes on sleeping instead of ending, so rewrites resume if the flag is cleared again.
            continue;
        }
        core::write_run_marker(
            config.marker_dir,
            core::RunMarker{config.version, config.platform, config.start_ms, epoch_ms(clock())});
    }
}

void heartbeat_thread(const HeartbeatConfig& config, CleanExitShare share) {
    ::pthread_setname_np(::pthread_self(), kThreadName);
    const auto signal_stack = AlternateSignalStack::for_this_thread();
    const HeartbeatSleep sleep = [](std::chrono::seconds duration) {
        std::this_thread::sleep_for(duration);
        return true;
    };
    heartbeat_loop(config, share, sleep, std::chrono::system_clock::now);
}

std::expected<void, std::string> start_heartbeat_thread(HeartbeatConfig config,
                                                        CleanExitShare share) {
    try {
        std::thread([config = std::move(config), share] {
            heartbeat_thread(config, share);
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(error.code().message());
    }
    return {};
}

}  // namespace tallowin::desktop
