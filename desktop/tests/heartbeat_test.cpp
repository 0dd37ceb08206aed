#include "heartbeat.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <semaphore>
#include <vector>

#include "crash_test_support.hpp"
#include "exits.hpp"

namespace tallowin::desktop {
namespace {

using testing::marker_on_disk;

constexpr std::uint64_t kStartMs = 1'700'000'000'000;

class HeartbeatTest : public testing::TempDirTest {
  protected:
    HeartbeatConfig config() const { return {root() / "crash", "0.1.7", "linux", kStartMs}; }

    // The clock moves one interval on for each reading.
    WallClock advancing_clock() {
        return [this] {
            ++readings;
            return std::chrono::system_clock::time_point{std::chrono::milliseconds(kStartMs)} +
                   readings * kHeartbeatInterval;
        };
    }

    int readings = 0;
    std::atomic<bool> clean_exit{false};
    std::mutex marker_lock;
};

TEST_F(HeartbeatTest, RewritesTheMarkerAfterEverySixtySeconds) {
    std::vector<std::chrono::seconds> sleeps;
    std::vector<std::optional<core::RunMarker>> markers_seen;
    const HeartbeatSleep sleep = [&](std::chrono::seconds duration) {
        sleeps.push_back(duration);
        markers_seen.push_back(marker_on_disk(root() / "crash"));
        return sleeps.size() <= 3;
    };

    heartbeat_loop(config(), {clean_exit, marker_lock}, sleep, advancing_clock());

    EXPECT_EQ(sleeps, std::vector<std::chrono::seconds>(4, std::chrono::seconds(60)));
    ASSERT_EQ(markers_seen.size(), 4U);
    EXPECT_FALSE(markers_seen[0]);
    for (std::uint64_t round = 1; round <= 3; ++round) {
        EXPECT_EQ(markers_seen[round],
                  (core::RunMarker{"0.1.7", "linux", kStartMs, kStartMs + round * 60'000}));
    }
}

TEST_F(HeartbeatTest, AfterACleanExitBeganTheMarkerIsNotRecreated) {
    int rounds = 0;
    const HeartbeatSleep sleep = [&](std::chrono::seconds) {
        ++rounds;
        if (rounds == 2) {
            // What an exit path does: the flag first, then the removal.
            clean_exit.store(true);
            core::remove_run_marker(root() / "crash");
        }
        return rounds <= 5;
    };

    heartbeat_loop(config(), {clean_exit, marker_lock}, sleep, advancing_clock());

    EXPECT_EQ(readings, 1);
    EXPECT_FALSE(std::filesystem::exists(root() / "crash" / "running.marker"));
}

// A quit that lands between the heartbeat's look at the flag and its rewrite: the rewrite must
// not bring back the marker the quit removed.
TEST_F(HeartbeatTest, AQuitDuringARewriteLeavesNoMarker) {
    Shell shell(core::parse_server_config("https://chat.example"),
                [] { return std::chrono::steady_clock::now(); });
    shell.marker_dir.set(root() / "crash");
    core::write_run_marker(root() / "crash", {"0.1.7", "linux", kStartMs, kStartMs});
    std::atomic<bool> quit_waited{false};
    // Released once the quit waits for the marker's lock, and once it has ended.
    std::counting_semaphore<2> quit_held_or_ended(0);
    std::future<void> quit;
    const WallClock clock_that_lets_a_quit_in = [&] {
        quit = std::async(std::launch::async, [&] {
            begin_clean_exit(shell, [&] {
                quit_waited = true;
                quit_held_or_ended.release();
            });
            quit_held_or_ended.release();
        });
        // The quit goes as far as it can while the heartbeat is between its two steps.
        quit_held_or_ended.acquire();
        return std::chrono::system_clock::time_point{std::chrono::milliseconds(kStartMs)};
    };
    int rounds = 0;

    heartbeat_loop(
        config(), {shell.CLEAN_EXIT, shell.marker_lock},
        [&](std::chrono::seconds) { return ++rounds <= 1; }, clock_that_lets_a_quit_in);
    quit.get();

    EXPECT_TRUE(quit_waited.load()) << "the quit came while the heartbeat held the marker's lock";
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(std::filesystem::exists(root() / "crash" / "running.marker"));
}

TEST_F(HeartbeatTest, AnUnwritableDirectoryDoesNotStopTheLoop) {
    testing::write_file(root() / "crash", "a file where the directory should be");
    int rounds = 0;
    heartbeat_loop(
        config(), {clean_exit, marker_lock}, [&](std::chrono::seconds) { return ++rounds <= 3; },
        advancing_clock());

    EXPECT_EQ(readings, 3);
}

}  // namespace
}  // namespace tallowin::desktop
