/*
 * Checks what `setup_crash_recording` does at start: choosing the crash directory, handing data to
 * the panic hook and the heartbeat, writing this run's marker, and judging a marker left by the
 * run before. Most tests prepare files and variables, run the setup with the fixture's seams, then
 * compare the shell, the log and the files on disk. The seams record what they are given instead
 * of installing a hook or starting a thread. The last test uses the real entry in a child process
 * and reads what it left on disk.
 */
#include "crash_recording.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "crash_test_support.hpp"
#include "platform/fake/fake_platform.hpp"
#include "tallowin/core/config.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::marker_on_disk;
using testing::read_file;
using testing::spool_records;
using testing::write_file;

// The time the fake clock gives on every call, so a marker written by the setup has the same start
// and last beat.
constexpr std::uint64_t kStartMs = 1'700'000'120'000;

// The shell's own clock stands still at its epoch, so no result depends on how long a test runs.
Shell make_shell() {
    return Shell(core::parse_server_config("https://chat.example"),
                 [] { return std::chrono::steady_clock::time_point{}; });
}

class CrashRecordingTest : public testing::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        app.app_data = root() / "data";
    }

    fs::path crash_dir() const { return root() / "data" / "crash"; }

    // The callbacks write into the fixture's fields through `this`, so the returned seams must not
    // be used after the fixture is gone. A setup that runs twice in one test appends to the same
    // lists, which is why the loops below clear them.
    CrashRecordingSeams seams() {
        return CrashRecordingSeams{
            .clock =
                [] {
                    return std::chrono::system_clock::time_point{
                        std::chrono::milliseconds(kStartMs)};
                },
            .install_panic_hook = [this](PanicHookData data) { hooks.push_back(std::move(data)); },
            .start_heartbeat = [this](HeartbeatConfig config,
                                      CleanExitShare share) -> std::expected<void, std::string> {
                // The config is recorded before the failure is returned, so a test can also see an
                // attempt that did not start.
                heartbeats.push_back(std::move(config));
                // The share refers to the shell's flag rather than holding its own, so this
                // address can be compared with that of `CLEAN_EXIT`.
                heartbeat_flag = &share.clean_exit;
                if (heartbeat_error) {
                    return std::unexpected(*heartbeat_error);
                }
                return {};
            },
            .write_standard_error = [this](std::string_view text) { standard_error += text; },
        };
    }

    void run_setup() { setup_crash_recording(app, shell, env, log, seams()); }

    fake::FakeApp app;
    fake::FakeEnvironment env;
    fake::FakeLog log;
    Shell shell = make_shell();
    std::vector<PanicHookData> hooks;
    std::vector<HeartbeatConfig> heartbeats;
    const std::atomic<bool>* heartbeat_flag = nullptr;
    // When set, the fake heartbeat refuses to start and returns this text as its error.
    std::optional<std::string> heartbeat_error;
    std::string standard_error;
};

// ---- Crash directory, hook data and this run's marker ------------------------------------------

TEST_F(CrashRecordingTest, ChoosesTheCrashDirectoryAndSetsUpEverythingThere) {
    // Paths below each case's own directory.
    struct Case {
        // No value leaves the variable unset, while an empty string sets it to nothing; both lead
        // to the default directory below the app data.
        std::optional<std::string> variable;
        bool app_data_fails;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false, "data/crash"},
        {"", false, "data/crash"},
        {"custom", false, "custom"},
        {"custom", true, "custom"},
        // Raw bytes: no Unicode requirement.
        {"caf\xE9", false, "caf\xE9"},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the vector, so the pointer difference is the
        // case's index. A directory per case keeps the marker of one case from being taken for the
        // previous run of the next.
        const fs::path base = root() / std::to_string(&c - cases.data());
        const fs::path expected = base / c.expected;
        SCOPED_TRACE(expected.string());
        fake::FakeApp case_app;
        case_app.app_data = c.app_data_fails
                                ? platform::Result<fs::path>(std::unexpected(platform::Error{"x"}))
                                : platform::Result<fs::path>(base / "data");
        fake::FakeEnvironment case_env;
        if (c.variable) {
            // An empty value is passed on as it is, because joining it to `base` would give a path
            // that is not empty.
            case_env.set("TALLOWIN_CRASH_DIR",
                         c.variable->empty() ? "" : (base / *c.variable).string());
        }
        Shell case_shell = make_shell();
        hooks.clear();
        heartbeats.clear();

        setup_crash_recording(case_app, case_shell, case_env, log, seams());

        EXPECT_EQ(case_shell.crash_dir.get(), expected);
        EXPECT_EQ(case_shell.marker_dir.get(), expected);
        ASSERT_EQ(hooks.size(), 1U);
        EXPECT_EQ(hooks[0].crash_dir, expected);
        EXPECT_EQ(hooks[0].version, "0.1.7");
        EXPECT_EQ(hooks[0].platform, "linux");
        EXPECT_EQ(marker_on_disk(expected),
                  (core::RunMarker{"0.1.7", "linux", kStartMs, kStartMs}));
        // The marker kept in the shell and the one on disk must agree.
        EXPECT_EQ(case_shell.run_marker.get(), marker_on_disk(expected));
        ASSERT_EQ(heartbeats.size(), 1U);
        EXPECT_EQ(heartbeats[0].marker_dir, expected);
        EXPECT_EQ(heartbeats[0].version, "0.1.7");
        EXPECT_EQ(heartbeats[0].platform, "linux");
        EXPECT_EQ(heartbeats[0].start_ms, kStartMs);
        EXPECT_EQ(heartbeat_flag, &case_shell.CLEAN_EXIT);
    }
    // The log is shared by the cases and not cleared between them, so this one check covers them
    // all.
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(CrashRecordingTest, WithoutAnAppDataDirectoryRecordingIsOffForTheRun) {
    app.app_data = std::unexpected(platform::Error{"no home directory found"});

    run_setup();

    EXPECT_THAT(log.lines(),
                ElementsAre("native panic reports off: no app data directory (no home directory "
                            "found)"));
    EXPECT_FALSE(shell.crash_dir.get());
    EXPECT_FALSE(shell.marker_dir.get());
    EXPECT_THAT(hooks, IsEmpty());
    EXPECT_THAT(heartbeats, IsEmpty());
    // Not even an empty crash directory may be left behind when recording is off.
    EXPECT_TRUE(fs::is_empty(root()));
}

// `USERPROFILE` is tried before `HOME`. A value that is empty, blank or not valid UTF-8 is passed
// over, and the one chosen is kept with its surrounding spaces.
TEST_F(CrashRecordingTest, TheHookHidesTheFirstUsableHomeDirectory) {
    struct Case {
        fake::FakeEnvironment variables;
        std::optional<std::string> home;
    };
    const std::vector<Case> cases = {
        {{{"USERPROFILE", "C:\\Users\\ann"}, {"HOME", "/home/ann"}}, "C:\\Users\\ann"},
        {{{"USERPROFILE", " \t "}, {"HOME", "/home/ann"}}, "/home/ann"},
        {{{"USERPROFILE", ""}, {"HOME", "/home/ann"}}, "/home/ann"},
        {{{"USERPROFILE", "/home/\xFF"}, {"HOME", "/home/ann"}}, "/home/ann"},
        {{{"HOME", " /home/ann "}}, " /home/ann "},
        {{{"HOME", "\xE3\x80\x80"}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The whole environment is replaced, so the cases share the default crash directory. From
        // the second case on, the setup finds the marker of the case before; that does not affect
        // the home directory, which is all that is checked here.
        env = c.variables;
        hooks.clear();
        Shell case_shell = make_shell();

        setup_crash_recording(app, case_shell, env, log, seams());

        ASSERT_EQ(hooks.size(), 1U);
        EXPECT_EQ(hooks[0].home, c.home);
    }
}

TEST_F(CrashRecordingTest, NoSecondHeartbeatWhenTheMarkerDirectoryWasAlreadySet) {
    // The first value of `marker_dir` stays, and setup takes a value already there as a sign not
    // to start a heartbeat. The marker itself is still written to the chosen crash directory.
    shell.marker_dir.set(root() / "elsewhere");

    run_setup();

    EXPECT_THAT(heartbeats, IsEmpty());
    EXPECT_EQ(shell.marker_dir.get(), root() / "elsewhere");
    EXPECT_TRUE(marker_on_disk(crash_dir()));
}

TEST_F(CrashRecordingTest, AHeartbeatThatCannotStartIsLogged) {
    heartbeat_error = "Resource temporarily unavailable";

    run_setup();

    EXPECT_THAT(log.lines(),
                ElementsAre("run marker heartbeat not started: Resource temporarily unavailable"));
    // A failed heartbeat does not undo the rest: the marker directory stays set.
    EXPECT_EQ(shell.marker_dir.get(), crash_dir());
}

// ---- The previous run's marker ----------------------------------------------------------------

constexpr std::string_view kRecordedLine =
    "previous run ended without a clean shutdown: recorded for the next report";

// The record expected for a run that left its marker: the version is that of the lost run, while
// the time is that of the start that found the marker.
core::PanicRecord unclean_exit(std::string version, std::string message, std::string backtrace) {
    return core::PanicRecord{
        std::move(version),   "linux", "<none>", "unclean-exit", std::move(message),
        std::move(backtrace), kStartMs};
}

TEST_F(CrashRecordingTest, APreviousMarkerIsRecordedAsAnUncleanExit) {
    struct Case {
        std::string marker;
        core::PanicRecord expected;
    };
    // The lost run started 120 s and last beat 60 s before this start. Its duration is beat minus
    // start, 60 s, and its silence is this start minus beat, also 60 s.
    const std::string start = std::to_string(kStartMs - 120'000);
    const std::string beat = std::to_string(kStartMs - 60'000);
    const std::string normal_message = "the previous run of 0.1.6 ended without a clean shutdown";
    // Differences that would be negative become 0: with start and beat swapped the run lasted 0 s
    // and the silence 120 s. Milliseconds are cut, not rounded: 1700000123500 ms become 1700000123
    // s. The largest 64-bit beat with a start of 0 gives 18446744073709551 s. A leading plus, a
    // missing line feed and trailing CRLF lines are accepted.
    const std::vector<Case> cases = {
        {"m1\t" + start + "\t" + beat + "\t0.1.6\tlinux\t.\n",
         unclean_exit("0.1.6", normal_message,
                      "ran about 60s; last alive about 60s before this start")},
        // A clock that went back between start and heartbeat.
        {"m1\t" + beat + "\t" + start + "\t0.1.6\tlinux\t.\n",
         unclean_exit("0.1.6", normal_message,
                      "ran about 0s; last alive about 120s before this start")},
        // A heartbeat after this start, and leftover seconds dropped.
        {"m1\t1500\t" + std::to_string(kStartMs + 5000) + "\t0.1.6\tlinux\t.\n",
         unclean_exit("0.1.6", normal_message,
                      "ran about " + std::to_string((kStartMs + 5000 - 1500) / 1000) +
                          "s; last alive about 0s before this start")},
        {"m1\t+" + start + "\t+" + beat + "\t0.1.6\tlinux\t.",
         unclean_exit("0.1.6", normal_message,
                      "ran about 60s; last alive about 60s before this start")},
        {"m1\t0\t18446744073709551615\t0.1.6\tlinux\t.\r\n\r\n",
         unclean_exit("0.1.6", normal_message,
                      "ran about 18446744073709551s; last alive about 0s before this start")},
        // Escaped control characters decode, then become spaces in every field.
        {"m1\t" + start + "\t" + beat + "\t0.1%096%0A\tlin%25ux\t.\n",
         core::PanicRecord{"0.1 6 ", "lin%ux", "<none>", "unclean-exit",
                           "the previous run of 0.1 6  ended without a clean shutdown",
                           "ran about 60s; last alive about 60s before this start", kStartMs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        const fs::path dir = root() / std::to_string(&c - cases.data());
        env.set("TALLOWIN_CRASH_DIR", dir.string());
        // The marker must be in place before the setup runs, since the setup replaces it with this
        // run's own.
        write_file(dir / "running.marker", c.marker);
        log.clear();
        Shell case_shell = make_shell();

        setup_crash_recording(app, case_shell, env, log, seams());

        EXPECT_THAT(spool_records(dir), ElementsAre(c.expected));
        EXPECT_THAT(log.lines(), ElementsAre(kRecordedLine));
        // The old marker is gone after being recorded, so the same lost run is not reported again
        // at the next start.
        EXPECT_EQ(marker_on_disk(dir), (core::RunMarker{"0.1.7", "linux", kStartMs, kStartMs}));
    }
    EXPECT_EQ(standard_error, "");
}

TEST_F(CrashRecordingTest, AnInvalidPreviousMarkerIsIgnoredSilently) {
    // A valid marker has six fields parted by tabs: `m1`, start, last beat, version, platform and
    // a closing dot. Nearly every entry breaks one rule: a field too few or too many, a wrong tag
    // or end, a number with a minus, two pluses, a space or no digits, a number one above the
    // 64-bit maximum, or an escape that is cut short, not hexadecimal or decodes to ill-formed
    // UTF-8.
    const std::vector<std::string> markers = {
        "m1\t1000\t2000\t0.1.6\tlinux\n",
        "m1\t1000\t2000\t0.1.6\tlinux\t.\textra\n",
        "m2\t1000\t2000\t0.1.6\tlinux\t.\n",
        "m1\t1000\t2000\t0.1.6\tlinux\t!\n",
        "m1\t-1000\t2000\t0.1.6\tlinux\t.\n",
        "m1\t1000\t-\t0.1.6\tlinux\t.\n",
        "m1\t+\t2000\t0.1.6\tlinux\t.\n",
        "m1\t++1000\t2000\t0.1.6\tlinux\t.\n",
        "m1\t\t2000\t0.1.6\tlinux\t.\n",
        "m1\t 1000\t2000\t0.1.6\tlinux\t.\n",
        "m1\t18446744073709551616\t2000\t0.1.6\tlinux\t.\n",
        "m1\t1000\t2000\t0.1%G6\tlinux\t.\n",
        "m1\t1000\t2000\t0.1.6%4\tlinux\t.\n",
        "m1\t1000\t2000\t0.1.6\tlin%FFux\t.\n",
        "",
        "\n",
        // Not valid UTF-8 as a whole file.
        "m1\t1000\t2000\t0.1.\xFF\tlinux\t.\n",
    };
    for (const std::string& marker : markers) {
        SCOPED_TRACE(marker);
        const fs::path dir = root() / std::to_string(&marker - markers.data());
        env.set("TALLOWIN_CRASH_DIR", dir.string());
        write_file(dir / "running.marker", marker);
        Shell case_shell = make_shell();

        setup_crash_recording(app, case_shell, env, log, seams());

        EXPECT_FALSE(fs::exists(dir / "panic.spool"));
        // An unreadable marker does not stop this run from writing its own.
        EXPECT_EQ(marker_on_disk(dir), (core::RunMarker{"0.1.7", "linux", kStartMs, kStartMs}));
    }
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(standard_error, "");
}

TEST_F(CrashRecordingTest, AWaitingPanicReportExplainsThePreviousMarker) {
    // The waiting record names 0.1.5 and the marker 0.1.6: a spool with content is enough to
    // explain the marker, without the two having to match.
    const core::PanicRecord older =
        unclean_exit("0.1.5", "the previous run of 0.1.5 ended without a clean shutdown",
                     "ran about 1s; last alive about 2s before this start");
    ASSERT_TRUE(core::append_panic_record(crash_dir(), older));
    write_file(crash_dir() / "running.marker", "m1\t1000\t2000\t0.1.6\tlinux\t.\n");
    const auto spool_before = read_file(crash_dir() / "panic.spool");

    run_setup();

    EXPECT_THAT(
        log.lines(),
        ElementsAre("previous run left a marker and a panic report: the panic explains it"));
    // Comparing the whole file shows that nothing was appended or rewritten.
    EXPECT_EQ(read_file(crash_dir() / "panic.spool"), spool_before);
}

TEST_F(CrashRecordingTest, AnEmptySpoolIsNoWaitingReport) {
    // The file exists but has no bytes, so its mere presence must not count as a report; the
    // unclean exit is appended to it.
    write_file(crash_dir() / "panic.spool", "");
    write_file(crash_dir() / "running.marker", "m1\t1000\t2000\t0.1.6\tlinux\t.\n");

    run_setup();

    EXPECT_EQ(spool_records(crash_dir()).size(), 1U);
    EXPECT_THAT(log.lines(), ElementsAre(kRecordedLine));
}

TEST_F(CrashRecordingTest, AnUncleanExitThatCannotBeWrittenGoesToStandardError) {
    // A directory in the spool's place makes opening it for writing fail, whatever rights the test
    // runs with.
    fs::create_directories(crash_dir() / "panic.spool");
    write_file(crash_dir() / "running.marker", "m1\t1000\t2000\t0.1.6\tlinux\t.\n");

    run_setup();

    EXPECT_EQ(standard_error, "[tallowin] could not record an unclean exit: Is a directory\n");
    EXPECT_THAT(log.lines(), IsEmpty());
    // The failed record is reported and the setup carries on.
    EXPECT_EQ(shell.marker_dir.get(), crash_dir());
}

TEST_F(CrashRecordingTest, AfterACleanExitTheNextStartRecordsNothing) {
    run_setup();
    // The flag is set before the marker is removed, so a heartbeat that comes after the removal
    // finds the flag and does not write the marker back.
    shell.CLEAN_EXIT.store(true);
    core::remove_run_marker(crash_dir());
    ASSERT_EQ(heartbeats.size(), 1U);
    // What the heartbeat thread would do on its next round.
    int rounds = 0;
    // The wait callback returns at once, true for its first two calls and false on the third, so
    // the loop would end even if it took no notice of the flag.
    heartbeat_loop(
        heartbeats[0], {shell.CLEAN_EXIT, shell.marker_lock},
        [&](std::chrono::seconds) { return rounds++ < 2; }, std::chrono::system_clock::now);

    // A new shell stands for the next process: the old one still has its clean-exit flag and its
    // directories set.
    Shell next_run = make_shell();
    setup_crash_recording(app, next_run, env, log, seams());

    EXPECT_FALSE(fs::exists(crash_dir() / "panic.spool"));
    EXPECT_THAT(log.lines(), IsEmpty());
}

// ---- The product's entry, in a child process ----------------------------------------------------

bool thread_named(std::string_view name) {
    // Linux lists each thread of the process as a directory here, and its `comm` file holds the
    // thread's name followed by a line feed. The kernel cuts names to 15 characters, so a longer
    // name would not be found.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (read_file(task.path() / "comm") == std::string(name) + "\n") {
            return true;
        }
    }
    return false;
}

using CrashRecordingDeathTest = CrashRecordingTest;

// GoogleTest runs suites whose names end in `DeathTest` before the others, which keeps the fork
// ahead of threads that other tests start.
TEST_F(CrashRecordingDeathTest, TheProductEntryRecordsAFatalSignalAndKeepsAHeartbeat) {
    TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS();
    env.set("TALLOWIN_CRASH_DIR", crash_dir().string());
    // This runs in the child process, so its changes to the shell and the fixture do not reach the
    // parent. That is why the checks afterwards read files.
    const auto child = [&] {
        // A core size limit of 0 keeps the intended crash from leaving a core file.
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        // Without seams the setup uses the real clock, the real hook and a real heartbeat thread.
        setup_crash_recording(app, shell, env, log);
        // Waits up to about 2 s, 200 rounds of 10 ms, for the heartbeat thread to show up under
        // its name.
        for (int i = 0; i < 200 && !thread_named("run-marker"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!thread_named("run-marker")) {
            // An ordinary exit is not a death by SIGSEGV, so a missing heartbeat thread fails the
            // expectation below.
            std::_Exit(3);
        }
        (void)::raise(SIGSEGV);
    };
    EXPECT_EXIT(child(), ::testing::KilledBySignal(SIGSEGV), "");

    const std::vector<core::PanicRecord> records = spool_records(crash_dir());
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].message, "fatal signal SIGSEGV");
    EXPECT_EQ(records[0].location, "signal");
    EXPECT_EQ(records[0].thread, "main");
    // A fatal signal is no clean exit, so the marker must still be there.
    EXPECT_TRUE(marker_on_disk(crash_dir()));
}

}  // namespace
}  // namespace tallowin::desktop
