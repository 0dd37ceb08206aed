/*
 * Takes releases from publication to restart against a local HTTPS server, with archives signed by
 * throwaway keys. A test publishes a release, runs the check, which keeps the update in
 * `shell.pending_update`, and then calls `update_apply`, whose worker takes it out again; that
 * order is needed, since an empty slot answers "none pending". The outcome is read from the
 * answer, the counted restarts, `CLEAN_EXIT` and the VERSION files of the application directory
 * and its `.previous` sibling. Restarts are only counted here, so the tests that need a real start
 * run the installed executable in a child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <elf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "release_update_installer.hpp"
#include "update_check.hpp"
#include "update_server_fixture.hpp"
#include "updater/elf_identity.hpp"
#include "updater/restart.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::rejected;

class UpdaterEndToEndTest : public testing::UpdateServerTest {
  protected:
    // A skip or fatal failure in the base only returns from the base's `SetUp()`, so it is looked
    // for here. Going on regardless would call `value()` on optionals that may be empty.
    void SetUp() override {
        UpdateServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The settings name the test's own key and certificate authority, so the local server and
        // the archives signed here are accepted.
        installer = std::make_shared<UpdateInstaller>(release_update_installer(
            updater::ReleaseInstallerSettings{.pubkey = keys_.value().pubkey(),
                                              .app_dir = app_dir_,
                                              .machine = this_machine_,
                                              .ca_file = pki_.value().ca,
                                              .rename = updater::rename_file}));
    }

    // The outcome is in place on return: callers look at the emitted events or the kept update
    // without waiting.
    void check() { run_update_check(context(), endpoint(), keys_.value().pubkey(), facility()); }

    // Runs the installed executable as the restart does, in a child process.
    int start_installed(const std::vector<std::string>& args) {
        // The exec replaces the child. Should it return, `_exit(127)` ends the child at once, so
        // that it neither runs the remaining tests a second time nor flushes the parent's copied
        // buffers.
        const pid_t child = ::fork();
        if (child == 0) {
            updater::exec_application(app_dir_ / "tallowin", args, {"PATH=/usr/bin:/bin"});
            ::_exit(127);
        }
        // Waiting also makes the record file complete before a caller reads it. A child ended by a
        // signal gives -1, never 0.
        return testing::wait_exit_code(child);
    }

    bool update_kept() {
        // Only looks at the slot; the update stays in it for the next `update_apply`.
        return shell.pending_update.with([](const auto& update) { return update.has_value(); });
    }

    // Posts an installation and waits until its worker has taken the update out of its slot.
    fake::PostedCall start_installation() {
        // Needs a kept update beforehand: with an empty slot the wait would end at once and prove
        // nothing about the worker.
        fake::PostedCall posted = invoke("update_apply");
        EXPECT_TRUE(testing::wait_until([this] { return !update_kept(); }))
            << "the first installation did not start";
        return posted;
    }

    // Both halves count: a swap leaves the replaced version in `.previous`, so its absence shows
    // that no swap was left behind.
    bool old_version_in_place() const {
        return read_text(app_dir_ / "VERSION") == "old" &&
               !fs::exists(app_dir_.string() + ".previous");
    }

    // Read from the running test itself. The fake application is a program of the same machine, so
    // its archive passes the machine check.
    updater::ElfIdentity this_machine_ = updater::running_elf_identity().value();
};

TEST_F(UpdaterEndToEndTest, AFoundUpdateIsInstalledAndTheNewExecutableStartsWithTheSameArguments) {
    publish("0.2.0");
    check();
    ASSERT_THAT(app.emitted(), ::testing::SizeIs(1));

    const fake::PostedCall posted = invoke("update_apply");
    // The worker changes the directories and counters, so they are read only after its answer.
    EXPECT_EQ(posted.record->wait(testing::kAnswerLimit), std::nullopt);
    EXPECT_TRUE(posted.record->released());
    EXPECT_EQ(app.restarts(), 1);
    EXPECT_TRUE(shell.CLEAN_EXIT.load());
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
    EXPECT_EQ(read_text(app_dir_.string() + ".previous/VERSION"), "old");
    EXPECT_THAT(server_.value().requests(),
                ::testing::HasSubstr(
                    R"({"path": "/tallowin-0.2.0.tar.gz", "accept": "application/octet-stream"})"));

    // The recorded lines show that both arguments reach the new executable unchanged and in order.
    EXPECT_EQ(start_installed({"--minimized", "tallowin://invite/abc"}), 0);
    EXPECT_EQ(read_text(record_), "--minimized\ntallowin://invite/abc\n");
}

TEST_F(UpdaterEndToEndTest, AFailedDownloadOrVerificationInstallsNothing) {
    // Signed with the right key but over other bytes, so the refusal comes from the archive's
    // content and not from the key.
    const fs::path other = root_ / "other.bin";
    testing::write_text(other, "not the archive");
    const std::optional<std::string> other_signature = keys_.value().sign(other);
    ASSERT_TRUE(other_signature);
    const std::string legacy_signature =
        keys_.value().sign(root_ / "tallowin-0.2.0.tar.gz", true).value_or("");
    struct Case {
        const char* name;
        std::optional<std::string> signature;
        std::string url_path;
        std::string error;
    };
    // Each case departs from a good release in one thing: the first two in the URL, the last two
    // in the signature. `std::nullopt` and an empty path leave the rest to `publish()`.
    const Case cases[] = {
        {"not found", std::nullopt, "/missing.tar.gz",
         "update: Download request failed with status: 404"},
        {"redirect to http", std::nullopt, "/redirect/http://127.0.0.1:9/tallowin-0.2.0.tar.gz",
         "update: request failed: Unsupported protocol"},
        {"another file's signature", other_signature, "",
         "update: the signature does not match the archive"},
        {"legacy signature", legacy_signature, "",
         "update: legacy signatures (not prehashed) are not accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish("0.2.0", "tallowin-0.2.0.tar.gz", c.signature, c.url_path);
        check();
        EXPECT_EQ(call("update_apply"), rejected(c.error));
        EXPECT_FALSE(shell.CLEAN_EXIT.load());
        EXPECT_EQ(app.restarts(), 0);
        EXPECT_TRUE(old_version_in_place());
        // A failed installation uses the update up, which is why each round publishes and checks
        // again.
        EXPECT_EQ(call("update_apply"), rejected("update: none pending"));
    }
}

// A signed release whose executable is another machine's, as a mistake in the release would
// publish it: swapped in, the restart would fail and the application would not start again.
TEST_F(UpdaterEndToEndTest, AReleaseForAnotherMachineIsRefusedAndNothingIsSwapped) {
    // Only the machine field differs; class and byte order stay. On x86-64 the other machine is
    // AArch64, on AArch64 it is x86-64, so the two never coincide.
    updater::ElfIdentity other_machine = this_machine_;
    other_machine.machine = this_machine_.machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    const fs::path foreign = dir_.path() / "foreign";
    testing::write_fake_app(foreign / "tallowin", "foreign", record_);
    // Replaces the executable with a bare header, so the refusal has to rest on the header's
    // fields. The directory must be called `tallowin`, the name `pack_app()` packs.
    testing::write_text(foreign / "tallowin" / "tallowin", testing::elf_header(other_machine));
    ASSERT_TRUE(testing::pack_app(foreign, root_ / "tallowin-foreign.tar.gz"));
    publish("0.2.0", "tallowin-foreign.tar.gz");
    check();

    EXPECT_EQ(
        call("update_apply"),
        rejected(fmt::format("update: the archive's executable tallowin/tallowin does not "
                             "run here: it is built for {}, and this machine runs {}",
                             updater::describe(other_machine), updater::describe(this_machine_))));
    EXPECT_FALSE(shell.CLEAN_EXIT.load());
    EXPECT_EQ(app.restarts(), 0);
    EXPECT_TRUE(old_version_in_place());
    // Neither an unpacked copy nor a `.previous` directory may remain beside the application.
    EXPECT_EQ(testing::entry_names(app_dir_.parent_path()), std::vector<std::string>{"tallowin"});
    EXPECT_EQ(start_installed({"--minimized"}), 0);
    EXPECT_EQ(read_text(record_), "--minimized\n");
}

TEST_F(UpdaterEndToEndTest, ASecondCallWhileTheFirstDownloadsFindsNothingPending) {
    publish("0.2.0", "tallowin-0.2.0.tar.gz", std::nullopt, "/slow/tallowin-0.2.0.tar.gz");
    check();
    const fake::PostedCall first = start_installation();
    // The worker has emptied the slot and no check has refilled it, so the call fails for want of
    // an update, before the running installation matters.
    EXPECT_EQ(call("update_apply"), rejected("update: none pending"));
    EXPECT_EQ(first.record->wait(testing::kAnswerLimit), std::nullopt);
    EXPECT_EQ(app.restarts(), 1);
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
}

// The check may keep a newer update while an installation downloads; installing it at the
// same time would interleave the two swaps and lose the directory the first restores from.
TEST_F(UpdaterEndToEndTest, ASecondInstallationWhileTheFirstRunsIsRefused) {
    publish("0.2.0", "tallowin-0.2.0.tar.gz", std::nullopt, "/slow/tallowin-0.2.0.tar.gz");
    check();
    const fake::PostedCall first = start_installation();
    // Empty before the check and filled after it: this shows that the second check kept the update
    // anew. Without it the call below would answer "none pending" instead of reaching the refusal
    // under test.
    ASSERT_FALSE(update_kept());
    check();
    ASSERT_TRUE(update_kept());

    EXPECT_EQ(call("update_apply"),
              rejected(fmt::format("update: an update of {} is already being installed",
                                   app_dir_.string())));
    // The refused call must leave the first installation to finish, with one restart and one swap.
    EXPECT_EQ(first.record->wait(testing::kAnswerLimit), std::nullopt);
    EXPECT_EQ(app.restarts(), 1);
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
    EXPECT_EQ(read_text(app_dir_.string() + ".previous/VERSION"), "old");
}

// The restart that follows an installation runs later, on the main thread: an update kept in
// between must not be installed over the one waiting to start.
TEST_F(UpdaterEndToEndTest, AnInstalledUpdateHoldsTheInstallationUntilTheProcessRestarts) {
    publish("0.2.0");
    check();
    const fake::PostedCall first = invoke("update_apply");
    EXPECT_EQ(first.record->wait(testing::kAnswerLimit), std::nullopt);
    // The counted restart does not end this process, which leaves the test in the gap between the
    // swap and the real restart.
    ASSERT_EQ(app.restarts(), 1);

    publish("0.3.0");
    check();
    EXPECT_EQ(call("update_apply"),
              rejected(fmt::format("update: an update of {} is already being installed",
                                   app_dir_.string())));
    EXPECT_EQ(app.restarts(), 1);
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
    // A second swap would have moved "new" into `.previous` and lost the old version.
    EXPECT_EQ(read_text(app_dir_.string() + ".previous/VERSION"), "old");
}

TEST_F(UpdaterEndToEndTest, TheUpdatesOwnAcceptHeaderReplacesTheDefault) {
    // Calls the installer directly, because the update needs a header of its own, which is set by
    // hand here.
    const updater::ReleaseInstaller release_installer(
        updater::ReleaseInstallerSettings{.pubkey = keys_.value().pubkey(),
                                          .app_dir = app_dir_,
                                          .machine = this_machine_,
                                          .ca_file = pki_.value().ca,
                                          .rename = updater::rename_file});
    const AvailableUpdate update{
        .version = "0.2.0",
        .download_url = server_.value().url("/tallowin-0.2.0.tar.gz"),
        .signature = keys_.value().sign(root_ / "tallowin-0.2.0.tar.gz").value_or(""),
        .headers = {{"accept", "application/gzip"}},
    };
    int finished = 0;
    ASSERT_TRUE(release_installer.download_and_install(
        update, [](std::span<const std::uint8_t>) {}, [&finished] { ++finished; }));
    // The second callback must run exactly once for a successful installation.
    EXPECT_EQ(finished, 1);
    EXPECT_THAT(server_.value().requests(),
                ::testing::HasSubstr(R"("accept": "application/gzip")"));
    // The default has to be gone, not merely joined by a second value.
    EXPECT_THAT(server_.value().requests(), ::testing::Not(::testing::HasSubstr("octet-stream")));
}

}  // namespace
}  // namespace tallowin::desktop
