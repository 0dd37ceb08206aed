#include "crash_recording.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "now_ms.hpp"
#include "panic_hook.hpp"
#include "run_marker_judgement.hpp"
#include "standard_error.hpp"
#include "tallowin/core/build_info.hpp"
#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/run_marker_line.hpp"
#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCrashDirVariable = "TALLOWIN_CRASH_DIR";
constexpr std::array<std::string_view, 2> kHomeVariables = {"USERPROFILE", "HOME"};
constexpr std::string_view kCrashSubdirectory = "crash";
constexpr std::size_t kReadChunk = 4096;

std::optional<fs::path> crash_directory(platform::App& app, const platform::Environment& env,
                                        platform::Log& log) {
    if (auto configured = env.get(kCrashDirVariable); configured && !configured->empty()) {
        return fs::path(std::move(*configured));
    }
    auto app_data = app.app_data_dir();
    if (!app_data) {
        log.line(fmt::format("native panic reports off: no app data directory ({})",
                             app_data.error().text));
        return std::nullopt;
    }
    return *app_data / kCrashSubdirectory;
}

// The first of the home variables that is set, valid UTF-8 and not blank, untrimmed.
std::optional<std::string> home_directory(const platform::Environment& env) {
    for (std::string_view name : kHomeVariables) {
        auto value = env.get(name);
        if (value && core::is_valid_utf8(*value) && !core::trim_white_space(*value).empty()) {
            return value;
        }
    }
    return std::nullopt;
}

bool panic_report_waiting(const fs::path& dir) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(dir / core::kSpoolFileName, error);
    return !error && size != 0;
}

std::optional<std::string> read_whole_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, kReadChunk> chunk{};
    while (true) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<std::string> previous_marker_text(const fs::path& dir) {
    auto text = read_whole_file(dir / core::kRunMarkerFileName);
    if (!text || !core::is_valid_utf8(*text)) {
        return std::nullopt;
    }
    return text;
}

void judge_previous_run(std::string_view marker_text, const fs::path& dir, std::uint64_t start_ms,
                        bool panic_waiting, platform::Log& log, const CrashRecordingSeams& seams) {
    const std::optional<core::RunMarker> previous = judge_run_marker(marker_text);
    if (!previous) {
        return;
    }
    const core::PanicRecord record = unclean_exit_record(*previous, start_ms);
    if (panic_waiting) {
        log.line("previous run left a marker and a panic report: the panic explains it");
        return;
    }
    if (auto appended = core::append_panic_record(dir, record); !appended) {
        seams.write_standard_error(fmt::format("[tallowin] could not record an unclean exit: {}\n",
                                               appended.error().message()));
        return;
    }
    log.line("previous run ended without a clean shutdown: recorded for the next report");
}

}  // namespace

CrashRecordingSeams product_crash_recording_seams() {
    return CrashRecordingSeams{
        .clock = std::chrono::system_clock::now,
        .install_panic_hook = install_panic_hook,
        .start_heartbeat = start_heartbeat_thread,
        .write_standard_error = write_standard_error,
    };
}

void setup_crash_recording(platform::App& app, Shell& shell, const platform::Environment& env,
                           platform::Log& log) {
    setup_crash_recording(app, shell, env, log, product_crash_recording_seams());
}

void setup_crash_recording(platform::App& app, Shell& shell, const platform::Environment& env,
                           platform::Log& log, const CrashRecordingSeams& seams) {
    const std::optional<fs::path> dir = crash_directory(app, env, log);
    if (!dir) {
        return;
    }
    shell.crash_dir.set(*dir);
    const std::string version = core::build_info::kVersion;
    const std::string platform_name = core::build_info::kPlatformName;
    seams.install_panic_hook(PanicHookData{*dir, version, platform_name, home_directory(env)});

    const std::uint64_t start_ms = epoch_ms(seams.clock());
    const bool panic_waiting = panic_report_waiting(*dir);
    const std::optional<std::string> previous_marker = previous_marker_text(*dir);
    const core::RunMarker marker{version, platform_name, start_ms, start_ms};
    core::write_run_marker(*dir, marker);
    if (previous_marker) {
        judge_previous_run(*previous_marker, *dir, start_ms, panic_waiting, log, seams);
    }

    if (!shell.marker_dir.set(*dir)) {
        return;
    }
    shell.run_marker.set(marker);
    auto started = seams.start_heartbeat(HeartbeatConfig{*dir, version, platform_name, start_ms},
                                         {shell.CLEAN_EXIT, shell.marker_lock});
    if (!started) {
        log.line(fmt::format("run marker heartbeat not started: {}", started.error()));
    }
}

}  // namespace tallowin::desktop
