/*
 * Drives the `update_apply` command through fake calls from the page, with installers made of
 * lambdas, so nothing is downloaded or replaced. The tests follow three pieces of state that must
 * change together: the pending update in the shell, the `CLEAN_EXIT` flag and the run marker file
 * on disk. A test sets an installer, keeps an update, makes the call and then compares that state
 * with the answer. Where the command must be caught in the middle, promises hold the installer at
 * a known point while the test thread acts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "command_test_support.hpp"
#include "crash_test_support.hpp"
#include "exits.hpp"
#include "now_ms.hpp"
#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/run_marker_line.hpp"
#include "update_apply.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::rejected;

// This run's marker as setup wrote it.
const core::RunMarker kStartMarker{"0.1.7", "linux", 1, 1};
// No installer here reads the address or the signature, so they only have to be present.
const AvailableUpdate kUpdate{"0.2.0", "https://downloads.example/tallowin-0.2.0.tar.gz", "sig"};

// What the fake installer saw of one installation.
struct Observed {
    // Stays empty until the installer runs, which is how a test proves that it was not called.
    std::optional<std::string> version;
    // This default and the next are the opposite of what a finished download leaves, so a test
    // expecting a clean exit and no marker cannot pass on untouched values.
    bool clean_exit_after_download = false;
    bool marker_after_download = true;
    int restarts = 0;
};

class UpdateApplyTest : public testing::CommandTest {
  protected:
    void SetUp() override {
        // `mkdtemp` replaces the X's in place, so the pattern is a writable string and `dir_` is
        // taken from it after the call.
        std::string pattern = (fs::temp_directory_path() / "tallowin-update-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        shell.marker_dir.set(dir_);
        shell.run_marker.set(kStartMarker);
        // The marker on disk ends in 2 while the one held by the shell ends in 1, so a file left
        // alone can be told from one written again.
        core::write_run_marker(dir_, core::RunMarker{"0.1.7", "linux", 1, 2});
        ASSERT_TRUE(marker_exists());
    }

    void TearDown() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    bool marker_exists() const { return fs::exists(dir_ / core::kRunMarkerFileName); }

    // The parameter is a copy, so moving from it leaves `kUpdate` intact for the next call.
    void keep_update(AvailableUpdate update = kUpdate) {
        shell.pending_update.with(
            [&update](std::optional<AvailableUpdate>& kept) { kept = std::move(update); });
    }

    // Returns a copy made inside `with`, so the caller holds no reference into a slot that a
    // running command may change.
    std::optional<AvailableUpdate> kept_update() {
        return shell.pending_update.with(
            [](const std::optional<AvailableUpdate>& kept) { return kept; });
    }

    // An installer that finishes the download when `download_completes`, then answers `result`.
    void use_installer(bool download_completes, platform::Result<> result) {
        installer = std::make_shared<UpdateInstaller>(UpdateInstaller{
            .download_and_install =
                [this, download_completes, result](
                    const AvailableUpdate& update,
                    const std::function<void()>& on_download_finished) {
                    observed.version = update.version;
                    if (download_completes) {
                        on_download_finished();
                        // Both values are read before the result is returned, so they show what
                        // the end of the download alone did, before the command knows whether the
                        // installation worked.
                        observed.clean_exit_after_download = shell.CLEAN_EXIT.load();
                        observed.marker_after_download = marker_exists();
                    }
                    return result;
                },
            .restart = [this](platform::App&) { ++observed.restarts; },
        });
    }

    // Written by the installer without a lock, so read it only after the command has answered or
    // ended.
    Observed observed;
    fs::path dir_;
};

TEST_F(UpdateApplyTest, WithoutAKeptUpdateNothingIsInstalled) {
    // This installer would succeed, so the untouched flag and marker below come from the command
    // stopping before it.
    use_installer(true, {});
    EXPECT_EQ(call("update_apply"), rejected("update: none pending"));
    EXPECT_EQ(observed.version, std::nullopt);
    EXPECT_FALSE(shell.CLEAN_EXIT.load());
    EXPECT_TRUE(marker_exists());
}

TEST_F(UpdateApplyTest, ASuccessfulInstallationEndsCleanlyRestartsAndIsNeverAnswered) {
    use_installer(true, {});
    keep_update();
    // `invoke` hands back the posted call itself, which is needed because a successful
    // installation gives no answer to compare.
    const fake::PostedCall posted = invoke("update_apply");
    ASSERT_TRUE(posted.handled);
    EXPECT_EQ(posted.record->wait(testing::kAnswerLimit), std::nullopt);
    EXPECT_TRUE(posted.record->released());
    EXPECT_THAT(posted.record->answers(), ::testing::IsEmpty());
    EXPECT_EQ(observed.version, "0.2.0");
    EXPECT_TRUE(observed.clean_exit_after_download);
    EXPECT_FALSE(observed.marker_after_download);
    EXPECT_EQ(observed.restarts, 1);
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(marker_exists());
    // The command takes the update out of its slot and does not put it back after success.
    EXPECT_EQ(kept_update(), std::nullopt);
}

// The run goes on after a failure, so an unclean end from then on must find this run's marker:
// one the download's end removed is put back at once, with this run's start.
TEST_F(UpdateApplyTest, AFailureClearsTheCleanExitLeavesTheMarkerAndTheUpdateIsNotKeptAgain) {
    struct Case {
        const char* name;
        bool download_completes;
        const char* error;
        // 2 is the heartbeat already on disk, so that case accepts an untouched marker; `before`
        // demands one written after the test began.
        std::uint64_t heartbeat_at_least;
    };
    const std::uint64_t before = now_ms();
    const Case cases[] = {
        {"download refused", false, "Download request failed with status: 404", 2},
        {"bad signature", true, "signature mismatch", before},
        {"installation refused", true, "cannot move the new version into place", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the heartbeat back to 2. Otherwise the marker rewritten in the second case would
        // already satisfy the third one's limit.
        core::write_run_marker(dir_, core::RunMarker{"0.1.7", "linux", 1, 2});
        use_installer(c.download_completes, std::unexpected(platform::Error{c.error}));
        keep_update();
        EXPECT_EQ(call("update_apply"), rejected(std::string("update: ") + c.error));
        EXPECT_EQ(observed.clean_exit_after_download, c.download_completes);
        EXPECT_FALSE(shell.CLEAN_EXIT.load());
        const std::optional<core::RunMarker> marker = testing::marker_on_disk(dir_);
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->start_ms, kStartMarker.start_ms);
        EXPECT_GE(marker->heartbeat_ms, c.heartbeat_at_least);
        EXPECT_EQ(observed.restarts, 0);
        // The failed call used up the update, so trying again needs a new check result first.
        EXPECT_EQ(call("update_apply"), rejected("update: none pending"));
        // Clears what this case saw, so its values cannot satisfy the next one.
        observed = {};
    }
}

// A quit while the download runs marks the exit clean and removes the marker; the download then
// failing must not take that back, or the heartbeat writes the marker again and the next start
// reports an unclean end.
TEST_F(UpdateApplyTest, AQuitDuringADownloadThatFailsStaysClean) {
    installer = std::make_shared<UpdateInstaller>(UpdateInstaller{
        .download_and_install = [this](const AvailableUpdate&,
                                       const std::function<void()>&) -> platform::Result<> {
            // Called from inside the installer, so the quit falls between the start of the
            // download and its failure. The download's end is never reported here, which leaves
            // the quit as the only cause of the clean exit.
            begin_clean_exit(shell);
            return std::unexpected(platform::Error{"Download request failed with status: 503"});
        },
        .restart = [](platform::App&) {},
    });
    keep_update();
    EXPECT_EQ(call("update_apply"), rejected("update: Download request failed with status: 503"));
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(marker_exists());
}

// A quit while the downloaded archive is verified or unpacked: the installation then fails (no
// swap begins once the process is ending), and the exit must stay clean, or the marker comes
// back and the next start reports an unclean end.
TEST_F(UpdateApplyTest, AQuitAfterTheDownloadStaysCleanWhenTheInstallationThenFails) {
    installer = std::make_shared<UpdateInstaller>(UpdateInstaller{
        .download_and_install =
            [this](const AvailableUpdate&,
                   const std::function<void()>& on_download_finished) -> platform::Result<> {
            on_download_finished();
            // The flag was already set by the download's end, and a failure normally clears that.
            // The exit event must turn it into a lasting one. No swap has begun, so the event has
            // none to wait for.
            on_run_event(context(), {.kind = platform::RunEventKind::Exit});
            return std::unexpected(
                platform::Error{"the application is quitting; the update was not installed"});
        },
        .restart = [](platform::App&) {},
    });
    keep_update();
    EXPECT_EQ(call("update_apply"),
              rejected("update: the application is quitting; the update was not installed"));
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(marker_exists());
}

// The process's end while an installation swaps the application directory in: the end waits
// until the swap is done, and the exit is clean.
TEST_F(UpdateApplyTest, TheEndOfTheProcessWaitsForTheSwapUnderWay) {
    std::promise<void> swapping;
    std::promise<void> release;
    // A shared future can be copied into the lambda, which `std::function` requires; a plain
    // future can only be moved.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> swapped{false};
    installer = std::make_shared<UpdateInstaller>(UpdateInstaller{
        .download_and_install =
            [this, &swapping, released, &swapped](
                const AvailableUpdate&,
                const std::function<void()>& on_download_finished) -> platform::Result<> {
            on_download_finished();
            // `swap` lives until the lambda returns, so `swapped` is set while the swap still
            // counts as under way.
            const std::optional<updater::SwapGate::Swap> swap = shell.swap_gate->begin();
            if (!swap) {
                return std::unexpected(platform::Error{"no swap"});
            }
            swapping.set_value();
            released.wait();
            swapped = true;
            return {};
        },
        .restart = [this](platform::App&) { ++observed.restarts; },
    });
    keep_update();
    const fake::PostedCall posted = invoke("update_apply");
    // The process may end only after the swap has begun; a gate closed earlier would make `begin`
    // return nothing.
    ASSERT_EQ(swapping.get_future().wait_for(testing::kAnswerLimit), std::future_status::ready);

    // The exit event blocks until the swap is done, so it gets its own thread. Reading `swapped`
    // right after it returns tells whether it waited.
    std::future<bool> ended = std::async(std::launch::async, [this, &swapped] {
        on_run_event(context(), {.kind = platform::RunEventKind::Exit});
        return swapped.load();
    });
    // Releasing the swap before the gate is closed could let it finish first, and `swapped` would
    // be true without any waiting.
    ASSERT_TRUE(testing::wait_until([this] { return shell.swap_gate->closed(); }));
    release.set_value();
    EXPECT_TRUE(ended.get()) << "the end did not wait for the swap";
    EXPECT_EQ(posted.record->wait(testing::kAnswerLimit), std::nullopt);
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_FALSE(marker_exists());
}

TEST_F(UpdateApplyTest, ASecondCallDuringTheDownloadFindsNothingAndANewerCheckResultStays) {
    std::promise<void> started;
    std::promise<void> finish;
    std::shared_future<void> finishing = finish.get_future().share();
    installer = std::make_shared<UpdateInstaller>(UpdateInstaller{
        .download_and_install = [&started, finishing](
                                    const AvailableUpdate&,
                                    const std::function<void()>&) -> platform::Result<> {
            // A promise can be set only once, so a second run of this installer would throw here;
            // the second call has to be refused before it gets this far.
            started.set_value();
            finishing.wait();
            return std::unexpected(platform::Error{"disk full"});
        },
        .restart = [](platform::App&) {},
    });
    keep_update();
    const fake::PostedCall first = invoke("update_apply");
    ASSERT_EQ(started.get_future().wait_for(testing::kAnswerLimit), std::future_status::ready);

    EXPECT_EQ(call("update_apply"), rejected("update: none pending"));
    // Stored while the first call is still running, so its failure must neither clear the slot nor
    // put 0.2.0 back.
    keep_update(AvailableUpdate{"0.3.0", "https://downloads.example/0.3.0", "sig3"});
    finish.set_value();

    EXPECT_EQ(answer_of(first), rejected("update: disk full"));
    ASSERT_TRUE(kept_update());
    EXPECT_EQ(kept_update()->version, "0.3.0");
}

}  // namespace
}  // namespace tallowin::desktop
