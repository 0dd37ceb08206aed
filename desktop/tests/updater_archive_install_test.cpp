/*
 * Runs `install_archive` on real directories and archives and checks which version ends up in
 * place and what lies beside it. An installation unpacks into a staging directory next to the
 * application, moves the installed version aside as the previous one, then moves the new one in.
 * The tests pass their own rename function to fail or pause either move, and a `SwapGate` to play
 * the end of the process against it. A refused installation must leave the old version and no
 * trace beside it. The later tests cover clearing leftovers under the installation lock and
 * directories that may not be replaced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <elf.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "updater/archive_install.hpp"
#include "updater/install_lock.hpp"
#include "updater/installation_leftovers.hpp"
#include "updater_test_support.hpp"

namespace tallowin::desktop::updater {
namespace {

namespace fs = std::filesystem;
using testing::read_text;

// Long enough for a swap on a loaded machine; only a fault makes the wait run out.
constexpr std::chrono::milliseconds kSwapLimit{30000};

// The archive, its source and the record file lie outside `parent_`, so a listing of `parent_`
// shows just the application and what an installation left there.
class ArchiveInstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parent_ = dir_.path() / "lib";
        app_dir_ = parent_ / "tallowin";
        testing::write_fake_app(app_dir_, "old", dir_.path() / "record");
        testing::write_fake_app(dir_.path() / "new" / "tallowin", "new", dir_.path() / "record");
        ASSERT_TRUE(testing::pack_app(dir_.path() / "new", good_archive_));
    }

    // A rename function returns an error number for a failed move, so a test can wrap
    // `rename_file` and answer for chosen paths itself.
    UpdaterResult<> install(const fs::path& archive, const RenameFile& rename = rename_file) {
        return install_archive(testing::read_bytes(archive), app_dir_, this_machine_, gate_,
                               rename);
    }

    // What lies beside the application directory, by name.
    std::vector<std::string> parent_entries() const { return testing::entry_names(parent_); }

    // Has to be declared before `good_archive_`, whose initializer uses it; members are
    // initialized in the order of declaration.
    testing::TempDir dir_;
    fs::path parent_;
    fs::path app_dir_;
    fs::path good_archive_ = dir_.path() / "good.tar.gz";
    ElfIdentity this_machine_ = running_elf_identity().value();
    // Once closed, a gate lets no further swap begin, so each test gets a new one with its
    // fixture.
    SwapGate gate_;
};

TEST_F(ArchiveInstallTest, TheNewVersionTakesThePlaceAndThePreviousOneIsKept) {
    ASSERT_TRUE(install(good_archive_));
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
    EXPECT_EQ(read_text(app_dir_ / "share" / "notes.txt"), "notes");
    EXPECT_EQ(read_text(previous_app_dir(app_dir_) / "VERSION"), "old");
    // The exact list also proves that the staging directory is gone after success.
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin", "tallowin.previous"}));

    // A second update replaces the older previous directory.
    testing::write_text(dir_.path() / "new" / "tallowin" / "VERSION", "newer");
    ASSERT_TRUE(testing::pack_app(dir_.path() / "new", good_archive_));
    ASSERT_TRUE(install(good_archive_));
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "newer");
    // Only one earlier version is kept: "old" is dropped and "new" takes its place.
    EXPECT_EQ(read_text(previous_app_dir(app_dir_) / "VERSION"), "new");

    ASSERT_TRUE(remove_previous_app_dir(app_dir_));
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
}

TEST_F(ArchiveInstallTest, ArchivesWithMembersOutsideTheApplicationDirectoryAreRefused) {
    // The absolute member and the one written through the link would both create this file if they
    // were unpacked.
    const fs::path outside = dir_.path() / "outside";
    struct Case {
        const char* name;
        std::vector<std::string> members;
        std::string error;
    };
    // Added to most cases so that the bad member, and not a missing executable, is what the
    // installation reports.
    const std::string executable = "exec:tallowin/tallowin:#!/bin/sh\n";
    // Names are judged as written, not as they resolve: `./tallowin/tallowin` is refused although
    // it points into the directory. A link does not count as the executable, whatever it leads to.
    const Case cases[] = {
        {"another top-level directory",
         {executable, "file:other/evil:x"},
         "the archive holds a member outside tallowin/: other/evil"},
        {"dot-dot",
         {executable, "file:tallowin/../outside:x"},
         "the archive holds a member outside tallowin/: tallowin/../outside"},
        {"absolute",
         {executable, "file:" + outside.string() + ":x"},
         "the archive holds a member outside tallowin/: " + outside.string()},
        {"leading dot",
         {"file:./tallowin/tallowin:x"},
         "the archive holds a member outside tallowin/: ./tallowin/tallowin"},
        {"hard link to outside",
         {executable, "hardlink:tallowin/passwd:/etc/passwd"},
         "the archive holds a link to outside tallowin/: tallowin/passwd"},
        {"device",
         {executable, "chardev:tallowin/null"},
         "the archive holds a special file: tallowin/null"},
        {"write through a link",
         {executable, "symlink:tallowin/up:" + dir_.path().string(), "file:tallowin/up/outside:x"},
         ""},
        {"no executable",
         {"file:tallowin/VERSION:x"},
         "the archive holds no executable tallowin/tallowin"},
        {"executable is a link",
         {"symlink:tallowin/tallowin:/bin/sh"},
         "the archive holds no executable tallowin/tallowin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path archive = dir_.path() / "bad.tar.gz";
        ASSERT_TRUE(testing::make_tar(archive, c.members));
        const UpdaterResult<> installed = install(archive);
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error().kind, UpdaterErrorKind::Install);
        // An empty text means that only the refusal and its kind are checked, not the wording.
        if (!c.error.empty()) {
            EXPECT_EQ(installed.error().text, c.error);
        }
        EXPECT_FALSE(fs::exists(outside));
        EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
        EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
    }
}

TEST_F(ArchiveInstallTest, AnExecutableThisMachineDoesNotRunIsNeverSwappedIn) {
    // Passed in place of the real machine's identity, so the expected texts hold wherever the
    // tests run.
    const ElfIdentity x86_64{ELFCLASS64, ELFDATA2LSB, EM_X86_64};
    const std::string header = testing::elf_header(x86_64);
    std::string unknown_class = header;
    // The ELF classes are 1 for 32-bit and 2 for 64-bit, so 3 names neither and the file is not
    // taken for ELF.
    unknown_class[EI_CLASS] = 3;
    struct Case {
        const char* name;
        std::string executable;
        std::string reason;
    };
    // A machine number without a name is reported in decimal: 0x1234 is 4660. A 64-bit ELF header
    // has 64 bytes, so 40 cut it short after the identification; 6 bytes still hold the class and
    // the byte order but end inside the 16 bytes of identification. Both are called cut short
    // rather than not ELF.
    const Case cases[] = {
        {"another machine", testing::elf_header({ELFCLASS64, ELFDATA2LSB, EM_AARCH64}),
         "it is built for 64-bit little-endian AArch64, and this machine runs 64-bit "
         "little-endian x86-64"},
        {"another class", testing::elf_header({ELFCLASS32, ELFDATA2LSB, EM_386}),
         "it is built for 32-bit little-endian x86, and this machine runs 64-bit little-endian "
         "x86-64"},
        {"another byte order", testing::elf_header({ELFCLASS64, ELFDATA2MSB, EM_X86_64}),
         "it is built for 64-bit big-endian x86-64, and this machine runs 64-bit little-endian "
         "x86-64"},
        {"a machine without a name", testing::elf_header({ELFCLASS64, ELFDATA2LSB, 0x1234}),
         "it is built for 64-bit little-endian machine 4660, and this machine runs 64-bit "
         "little-endian x86-64"},
        {"a script", "#!/bin/sh\nexit 0\n", "not an ELF file"},
        {"empty", "", "not an ELF file"},
        {"an unknown class", unknown_class, "not an ELF file"},
        {"a header cut short", header.substr(0, 40), "its ELF header is cut short"},
        {"an identification cut short", header.substr(0, 6), "its ELF header is cut short"},
    };
    const fs::path other = dir_.path() / "other";
    const fs::path archive = dir_.path() / "other.tar.gz";
    testing::write_fake_app(other / "tallowin", "other", dir_.path() / "record");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces only the executable, so the rest of the archive stays acceptable and the
        // refusal must come from the ELF check.
        testing::write_text(other / "tallowin" / "tallowin", c.executable);
        ASSERT_TRUE(testing::pack_app(other, archive));
        const UpdaterResult<> installed =
            install_archive(testing::read_bytes(archive), app_dir_, x86_64, gate_);
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error().kind, UpdaterErrorKind::Install);
        EXPECT_EQ(installed.error().text,
                  "the archive's executable tallowin/tallowin does not run here: " + c.reason);
        EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
        EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
    }

    // Read in its own byte order, a big-endian machine's program is one of its own.
    const ElfIdentity s390x{ELFCLASS64, ELFDATA2MSB, EM_S390};
    // `EM_S390` is 22, stored big-endian as the bytes 00 16. Read in little-endian order they
    // would give 5632 and the program would be refused. The file is a bare header, which is enough
    // for this check.
    testing::write_text(other / "tallowin" / "tallowin", testing::elf_header(s390x));
    ASSERT_TRUE(testing::pack_app(other, archive));
    EXPECT_TRUE(install_archive(testing::read_bytes(archive), app_dir_, s390x, gate_));
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "other");
}

TEST_F(ArchiveInstallTest, ADamagedArchiveIsRefused) {
    std::string bytes = read_text(good_archive_);
    // Half of the compressed file still starts like a proper archive, so the damage shows only
    // while it is being read. The text is not compared, only the kind.
    bytes.resize(bytes.size() / 2);
    const fs::path archive = dir_.path() / "cut.tar.gz";
    testing::write_text(archive, bytes);
    const UpdaterResult<> installed = install(archive);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().kind, UpdaterErrorKind::Install);
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
}

TEST_F(ArchiveInstallTest, AFailedSecondRenameLeavesTheOldVersionInPlace) {
    const RenameFile fail_into_place = [this](const fs::path& from, const fs::path& to) {
        // The application directory is the target of two moves: the new version coming in and,
        // after a failure, the old one coming back. Only the first may fail here; blocking both
        // would leave no application in place.
        if (to == app_dir_ && from != previous_app_dir(app_dir_)) {
            // Returns the error without moving anything, so the staged version stays where it was
            // and has to be cleaned up.
            return EXDEV;
        }
        return rename_file(from, to);
    };
    const UpdaterResult<> installed = install(good_archive_, fail_into_place);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text, "cannot move the new version into " + app_dir_.string() +
                                          ": Invalid cross-device link");
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
    // Starts the restored program, which shows that the directory came back usable and not just
    // its `VERSION` file.
    EXPECT_EQ(testing::wait_exit_code(testing::spawn_tool({(app_dir_ / "tallowin").string()})), 0);
}

// The process's end closes the gate while the swap is held at one of its renames: the gate
// waits for the swap, which runs to its end, and the application directory is never missing
// once the gate let the end go on.
TEST_F(ArchiveInstallTest, TheEndOfTheProcessWaitsForTheSwapHeldAtEachRename) {
    struct Step {
        const char* name;
        // The target path is enough to tell the two renames of a successful swap apart.
        fs::path to;
    };
    const Step steps[] = {
        {"moving the installed version aside", previous_app_dir(app_dir_)},
        {"moving the new version into place", app_dir_},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The gate of the step before is closed for good and would refuse this step's swap.
        SwapGate gate;
        std::promise<void> held;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        const RenameFile holding = [&step, &held, released](const fs::path& from,
                                                            const fs::path& to) {
            if (to == step.to) {
                // Each target is reached once in a successful swap; a second visit would throw, as
                // a promise can be set only once.
                held.set_value();
                released.wait();
            }
            return rename_file(from, to);
        };
        // The installation blocks inside the rename, so it runs on another thread while this one
        // plays the end of the process.
        std::future<UpdaterResult<>> installed =
            std::async(std::launch::async, [this, &gate, &holding] {
                return install_archive(testing::read_bytes(good_archive_), app_dir_, this_machine_,
                                       gate, holding);
            });
        // From here on the swap has surely begun, so closing the gate meets a swap under way and
        // not one still to come.
        held.get_future().wait();

        // Returns false after 50 ms because the swap is still held. The gate is closed all the
        // same, yet the swap already begun may finish.
        EXPECT_FALSE(gate.close(std::chrono::milliseconds(50))) << "the swap is still under way";
        release.set_value();
        // Closing again takes up the wait, now with a limit long enough for the swap to end.
        EXPECT_TRUE(gate.close(kSwapLimit));
        // Checked before `installed.get()`, because the process could be gone as soon as the gate
        // lets it go on; the application must be there at that moment.
        EXPECT_TRUE(fs::exists(app_dir_ / "tallowin"));
        ASSERT_TRUE(installed.get());
        EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
        EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin", "tallowin.previous"}));

        // Restores the old version and then removes the previous one, so the next step starts from
        // the same state.
        testing::write_fake_app(app_dir_, "old", dir_.path() / "record");
        ASSERT_TRUE(remove_previous_app_dir(app_dir_));
    }
}

TEST_F(ArchiveInstallTest, NoSwapBeginsOnceTheProcessIsEnding) {
    // No swap is under way, so a limit of zero is enough for the gate to report success.
    ASSERT_TRUE(gate_.close(std::chrono::milliseconds(0)));
    const UpdaterResult<> installed = install(good_archive_);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().kind, UpdaterErrorKind::Install);
    EXPECT_EQ(installed.error().text, "the application is quitting; the update was not installed");
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
    // The staging directory is removed even though the refusal comes from the gate and not from
    // the archive.
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
}

// A process that ends while it unpacks leaves its staging directory behind; the next start
// removes it, and nothing else beside the application directory.
TEST_F(ArchiveInstallTest, StagingDirectoriesLeftBehindAreRemoved) {
    testing::write_fake_app(parent_ / ".tallowin-update-Ab12Cd" / "tallowin", "cut short",
                            dir_.path() / "record");
    // A plain file with the staging prefix is removed just like a directory.
    testing::write_text(parent_ / ".tallowin-update-XyZ987", "half a file");
    testing::write_text(parent_ / "notes.txt", "kept");
    ASSERT_TRUE(remove_staging_leftovers(app_dir_));
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"notes.txt", "tallowin"}));
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
    // Finding nothing to remove counts as success, so start-up can call this each time.
    EXPECT_TRUE(remove_staging_leftovers(app_dir_));
}

// Start-up removes what earlier installations left only under the installation lock. An
// installation holds it (as ReleaseInstaller does) and is held between its renames, when the
// directory moved aside and its staging directory are the only copies of the application.
TEST_F(ArchiveInstallTest, StartUpRemovesLeftoversOnlyWhileNoInstallationHoldsTheLock) {
    testing::write_fake_app(parent_ / ".tallowin-update-Ab12Cd" / "tallowin", "cut short",
                            dir_.path() / "record");
    // Wrapped in an optional so that `reset` can give the lock up in the middle of the test.
    std::optional<UpdaterResult<InstallLock>> lock(InstallLock::take(app_dir_));
    ASSERT_TRUE(lock->has_value());
    std::promise<fs::path> held;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const RenameFile holding = [this, &held, released](const fs::path& from, const fs::path& to) {
        // Stops at the second rename, when the old version is already aside and nothing lies at
        // `app_dir_`. The promise carries `from`, since the test cannot know the name of the
        // staging directory beforehand.
        if (to == app_dir_ && from != previous_app_dir(app_dir_)) {
            held.set_value(from);
            released.wait();
        }
        return rename_file(from, to);
    };
    std::future<UpdaterResult<>> installed = std::async(
        std::launch::async, [this, &holding] { return install(good_archive_, holding); });
    const fs::path staged = held.get_future().get();

    // The lock's holder is this same process, so the lock has to keep out a second taker within
    // one process too. The result is empty here, where nothing is removed, and again after the
    // release, where the leftovers go; only the directories show the difference.
    EXPECT_THAT(remove_installation_leftovers(app_dir_), ::testing::IsEmpty());
    EXPECT_EQ(read_text(staged / "VERSION"), "new");
    EXPECT_EQ(read_text(previous_app_dir(app_dir_) / "VERSION"), "old");
    EXPECT_EQ(read_text(parent_ / ".tallowin-update-Ab12Cd" / "tallowin" / "VERSION"), "cut short");
    release.set_value();
    ASSERT_TRUE(installed.get());
    // Given up only after the installation has finished, since until then the leftovers may be the
    // only copies.
    lock.reset();

    EXPECT_THAT(remove_installation_leftovers(app_dir_), ::testing::IsEmpty());
    // The previous version and the old staging directory are both gone now that the lock could be
    // taken.
    EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "new");
}

TEST_F(ArchiveInstallTest, ADirectoryNotNamedLikeTheApplicationIsNeverReplaced) {
    // The archive and the machine are acceptable, so the directory's name alone causes the
    // refusal. It keeps a program installed straight into a shared directory from having that
    // whole directory replaced.
    const fs::path bin = dir_.path() / "bin";
    fs::create_directories(bin);
    const UpdaterResult<> installed =
        install_archive(testing::read_bytes(good_archive_), bin, this_machine_, gate_);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text,
              bin.string() +
                  " is not an installed application directory named tallowin; update "
                  "it with the system's package manager");
    EXPECT_TRUE(fs::exists(bin));
    // No previous directory exists, so `bin` was not even moved aside for a while.
    EXPECT_FALSE(fs::exists(previous_app_dir(bin)));
}

TEST_F(ArchiveInstallTest, AnApplicationDirectoryThisUserCannotReplaceIsReported) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "every directory is writable for root";
    }
    // Renaming an entry needs write permission on the directory that holds it, so taking it from
    // the parent is enough; the application directory itself stays writable.
    fs::permissions(parent_, fs::perms::owner_write, fs::perm_options::remove);
    const UpdaterResult<> installed = install(good_archive_);
    // Restored before the first assertion, because a failing `ASSERT` returns at once and would
    // leave a directory that cannot be cleaned up.
    fs::permissions(parent_, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error().text,
              "the application directory " + app_dir_.string() +
                  " cannot be replaced by this user; update it with the system's package manager");
    EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
}

}  // namespace
}  // namespace tallowin::desktop::updater
