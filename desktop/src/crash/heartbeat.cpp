#include "heartbeat.hpp"

#include <pthread.h>

#include <system_error>
#include <thread>

#include "alternate_signal_stack.hpp"
#include "now_ms.hpp"
#include "tallowin/core/crash.hpp"

namespace tallowin::desktop {

namespace {

constexpr const char* kThreadName = "run-marker";

}  // namespace

void heartbeat_loop(const HeartbeatConfig& config, const std::atomic<bool>& clean_exit,
                    const HeartbeatSleep& sleep, const WallClock& clock) {
    while (sleep(kHeartbeatInterval)) {
        if (clean_exit.load()) {
            continue;
        }
        core::write_run_marker(
            config.marker_dir,
            core::RunMarker{config.version, config.platform, config.start_ms, epoch_ms(clock())});
    }
}

void heartbeat_thread(const HeartbeatConfig& config, const std::atomic<bool>& clean_exit) {
    ::pthread_setname_np(::pthread_self(), kThreadName);
    const auto signal_stack = AlternateSignalStack::for_this_thread();
    const HeartbeatSleep sleep = [](std::chrono::seconds duration) {
        std::this_thread::sleep_for(duration);
        return true;
    };
    heartbeat_loop(config, clean_exit, sleep, std::chrono::system_clock::now);
}

std::expected<void, std::string> start_heartbeat_thread(HeartbeatConfig config,
                                                        const std::atomic<bool>& clean_exit) {
    try {
        std::thread([config = std::move(config), &clean_exit] {
            heartbeat_thread(config, clean_exit);
        }).detach();
    } catch (const std::system_error& error) {
        return std::unexpected(error.code().message());
    }
    return {};
}

}  // namespace tallowin::desktop
