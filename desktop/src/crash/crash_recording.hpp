#pragma once

#include <atomic>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "heartbeat.hpp"
#include "panic_record.hpp"
#include "platform/platform.hpp"
#include "state.hpp"

// The crash steps of setup: the crash directory, the panic hook, the judgement of the run
// marker the previous run left behind, this run's marker and its heartbeat. Runs once, on the
// main thread, before the start line; nothing in it makes setup fail.
namespace tallowin::desktop {

// What the crash steps do to the process, replaceable in tests.
struct CrashRecordingSeams {
    WallClock clock;
    std::function<void(PanicHookData)> install_panic_hook;
    std::function<std::expected<void, std::string>(HeartbeatConfig, CleanExitShare)>
        start_heartbeat;
    // Receives the lines that go to standard error without the log.
    std::function<void(std::string_view)> write_standard_error;
};

// The system clock, the process's panic hook, the "run-marker" thread and standard error.
CrashRecordingSeams product_crash_recording_seams();

// The crash steps with the product's seams.
void setup_crash_recording(platform::App& app, Shell& shell, const platform::Environment& env,
                           platform::Log& log);

void setup_crash_recording(platform::App& app, Shell& shell, const platform::Environment& env,
                           platform::Log& log, const CrashRecordingSeams& seams);

}  // namespace tallowin::desktop
