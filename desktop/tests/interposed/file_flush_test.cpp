/*
 * Runs the archive installer and the store of pending sign-outs in a temporary directory, then
 * reads back the order in which they flushed and renamed. The fixtures empty the process-wide
 * record before a test and lift any flush failures after it. One install test compares the flushes
 * around the two renames of a swap, and the other makes chosen flushes fail and looks at what is
 * left on disk. The last test checks the exact sequence of calls when a record is written and when
 * it is removed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "pending_sign_outs.hpp"
#include "recorded_file_calls.hpp"
#include "updater/archive_install.hpp"
#include "updater/elf_identity.hpp"
#include "updater_test_support.hpp"

// What is on disk when a rename reveals it: the renames survive a power cut or a crash of the
// system only with what they reveal.
namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::FileCall;
using testing::read_text;
using Kind = FileCall::Kind;

class FileFlushTest : public ::testing::Test {
  protected:
    // The record belongs to the whole process, so it still holds the calls of earlier tests.
    void SetUp() override { testing::forget_file_calls(); }
    // The failure rule is process-wide too and would otherwise carry over into the next test.
    void TearDown() override { testing::fail_flushes({}); }

    std::vector<FileCall> calls() const { return testing::file_calls_under(dir_.path()); }

    testing::TempDir dir_;
};

// Starts each test with version "old" installed in lib/tallowin and version "new" packed in an
// archive beside it.
class InstallFlushTest : public FileFlushTest {
  protected:
    void SetUp() override {
        FileFlushTest::SetUp();
        parent_ = dir_.path() / "lib";
        app_dir_ = parent_ / "tallowin";
        const fs::path record = dir_.path() / "record";
        testing::write_fake_app(app_dir_, "old", record);
        const fs::path new_app = dir_.path() / "new" / "tallowin";
        testing::write_fake_app(new_app, "new", record);
        // The new version gets nested folders, one with nothing in it, and a link, so the flush
        // check covers more than plain files at the top.
        fs::create_directories(new_app / "share" / "deep" / "empty");
        testing::write_text(new_app / "share" / "deep" / "more.txt", "more");
        fs::create_symlink("notes.txt", new_app / "share" / "link");
        // A fatal failure here keeps the test body from running on a missing archive.
        ASSERT_TRUE(testing::pack_app(dir_.path() / "new", archive_));
        // Drops the calls made while preparing, so the record holds those of the install alone.
        testing::forget_file_calls();
    }

    updater::UpdaterResult<> install() {
        return updater::install_archive(testing::read_bytes(archive_), app_dir_,
                                        updater::running_elf_identity().value(), gate_);
    }

    std::vector<std::string> parent_entries() const { return testing::entry_names(parent_); }

    fs::path parent_;
    fs::path app_dir_;
    fs::path archive_ = dir_.path() / "new.tar.gz";
    updater::SwapGate gate_;
};

// Each regular file and directory of `dir`, by its path relative to `dir` ("." for itself).
std::set<std::string> files_and_directories(const fs::path& dir) {
    // The iterator does not yield `dir` itself, so it is put in by hand.
    std::set<std::string> found{"."};
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // `symlink_status` does not follow links: share/link counts as a link and is left out,
        // though its target is a regular file.
        const fs::file_type type = entry.symlink_status().type();
        if (type == fs::file_type::regular || type == fs::file_type::directory) {
            found.insert(fs::relative(entry.path(), dir).string());
        }
    }
    return found;
}

// Gives the position of the first rename to `to`, or `calls.size()` when there is none.
std::size_t index_of_rename(const std::vector<FileCall>& calls, const fs::path& to) {
    const auto found = std::ranges::find_if(
        calls, [&to](const FileCall& call) { return call.kind == Kind::Rename && call.to == to; });
    return static_cast<std::size_t>(found - calls.begin());
}

TEST_F(InstallFlushTest, TheNewVersionIsOnDiskBeforeTheSwapAndTheSwapAfterIt) {
    ASSERT_TRUE(install());
    const std::vector<FileCall> recorded = calls();
    const std::size_t aside = index_of_rename(recorded, updater::previous_app_dir(app_dir_));
    const std::size_t into_place = index_of_rename(recorded, app_dir_);
    // A missing rename has the index `recorded.size()`, so the two assertions together also prove
    // that both renames took place.
    ASSERT_LT(aside, into_place);
    ASSERT_LT(into_place, recorded.size());
    // The new tree was flushed under the name it had before the swap, so the flushed paths are
    // taken relative to that name.
    const fs::path staged = recorded[into_place].path;

    std::set<std::string> flushed_before;
    // Only flushes ahead of the first rename count; a later one would come after the old version
    // had already been moved away.
    for (std::size_t i = 0; i < aside; ++i) {
        if (recorded[i].kind == Kind::Flush) {
            flushed_before.insert(fs::relative(recorded[i].path, staged).string());
        }
    }
    // After the swap `app_dir_` holds the new version, so this lists what had to be flushed.
    // Further flushes outside the staged tree do no harm.
    EXPECT_THAT(flushed_before, ::testing::IsSupersetOf(files_and_directories(app_dir_)));
    EXPECT_THAT(
        std::vector(recorded.begin() + static_cast<std::ptrdiff_t>(into_place) + 1, recorded.end()),
        ::testing::Contains(FileCall{Kind::Flush, parent_, {}}));
}

// A version that may not be on disk is not swapped in; a swap that may not be is undone.
TEST_F(InstallFlushTest, AFailedFlushLeavesTheInstalledVersionInPlace) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> fails;
        std::string error_end;
    };
    const Case cases[] = {
        {"a file of the new version",
         [](const fs::path& path) {
             return path.filename() == "more.txt" &&
                    path.string().find("/.tallowin-update-") != std::string::npos;
         },
         "/tallowin/share/deep/more.txt to disk: Input/output error"},
        {"the folder after the swap", [this](const fs::path& path) { return path == parent_; },
         parent_.string() + " to disk: Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::fail_flushes(c.fails);
        const updater::UpdaterResult<> installed = install();
        // Lifted before the assertions, so an early return leaves no failure rule behind.
        testing::fail_flushes({});
        ASSERT_FALSE(installed);
        EXPECT_EQ(installed.error().kind, updater::UpdaterErrorKind::Install);
        EXPECT_THAT(installed.error().text, ::testing::StartsWith("cannot write "));
        EXPECT_THAT(installed.error().text, ::testing::EndsWith(c.error_end));
        // The old version is back and no staged or set-aside folder remains, which also gives the
        // next case the same start.
        EXPECT_EQ(read_text(app_dir_ / "VERSION"), "old");
        EXPECT_EQ(parent_entries(), (std::vector<std::string>{"tallowin"}));
    }
}

TEST_F(FileFlushTest, TheRecordOfSignOutsIsOnDiskBeforeItReplacesTheOldOneAndAfter) {
    const fs::path data = dir_.path() / "data";
    const fs::path file = data / std::string(kPendingSignOutsFileName);
    const fs::path temp = file.string() + ".tmp";
    PendingSignOuts sign_outs;
    sign_outs.keep_in(file);

    const std::uint64_t generation = sign_outs.add("session@https://chat.example");
    // The temporary file is flushed before the rename gives it the final name, and the folder
    // afterwards, because the rename is a change to the folder.
    EXPECT_THAT(calls(), ::testing::ElementsAre(FileCall{Kind::Flush, temp, {}},
                                                FileCall{Kind::Rename, temp, file},
                                                FileCall{Kind::Flush, data, {}}));
    EXPECT_EQ(read_text(file), "session@https://chat.example\n");

    testing::forget_file_calls();
    // Settling the only entry removes the file. Removal is neither a flush nor a rename, so just
    // the flush of the folder shows in the record.
    sign_outs.settle("session@https://chat.example", generation);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(calls(), ::testing::ElementsAre(FileCall{Kind::Flush, data, {}}));
}

}  // namespace
}  // namespace tallowin::desktop
