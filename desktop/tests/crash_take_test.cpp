/*
 * Checks how the `crash_take` command hands stored crash records to the page. Most tests write
 * spool text, call the command through the dispatcher and compare the JSON reply, the logged count
 * and the files left behind. A take moves the spool to a second name, reads it there and removes
 * it. The last tests play a writer or another take at exact moments of that sequence, using a
 * named pipe or a callback that runs when one side must wait for the lock, so that no record is
 * lost or deleted unread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "command_test_support.hpp"
#include "crash_take.hpp"
#include "crash_test_support.hpp"
#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/panic_record_line.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::resolved;
using testing::write_file;

// The number goes into the location, the message and the time, so records with different numbers
// are not taken for repeats of one another.
core::PanicRecord panic_record(int n, std::string backtrace = "") {
    return core::PanicRecord{
        .version = "0.1.7",
        .platform = "linux",
        .thread = "main",
        .location = fmt::format("src/a.cpp:{}:1", n),
        .message = fmt::format("boom {}", n),
        .backtrace = std::move(backtrace),
        .time_ms = 1700000000000u + static_cast<std::uint64_t>(n),
    };
}

// Runs `act` each time one side of the spool's lock is about to wait for the other.
template <typename Act>
core::SpoolLockWait on_lock_wait(Act& act) {
    // The lambda captures nothing and gets `act` back through the context pointer. Only the
    // address of `act` is kept, so it must outlive the call that may wait.
    return {[](void* context) { (*static_cast<Act*>(context))(); }, &act};
}

std::vector<std::string> messages(const std::vector<CrashRecord>& records) {
    std::vector<std::string> texts;
    texts.reserve(records.size());
    for (const CrashRecord& record : records) {
        texts.push_back(record.message);
    }
    return texts;
}

// The line feed is added here because the record writer leaves it out; a test that needs an
// unfinished last line calls the writer directly.
std::string spool_line(const core::PanicRecord& record) {
    return core::write_panic_record_line(record) + "\n";
}

// What the page receives for panic_record(n) without a backtrace.
std::string panic_json(int n) {
    // Record 3, for example, has an `atMs` of 1700000000003. With no backtrace the stack ends
    // after the location, without a line break.
    return fmt::format(R"({{"name":"NativePanic","message":"boom {0}","stack":"native panic )"
                       R"(0.1.7 (linux) thread 'main' at src/a.cpp:{0}:1","atMs":{1}}})",
                       n, 1700000000000u + static_cast<std::uint64_t>(n));
}

class CrashTakeTest : public testing::CommandTest {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tallowin-take-XXXXXX").string();
        // `mkdtemp` replaces the X characters in place, so it needs a string it may write to, and
        // the name is read back from it.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        shell.crash_dir.set(dir_);
    }

    void TearDown() override {
        // With an error code a failed clean-up does not throw out of the tear-down.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path spool() const { return dir_ / core::kSpoolFileName; }
    void write_spool(std::string_view text) const { write_file(spool(), text); }

    // The reply, with the log line checked and the spool checked gone.
    std::string take(std::size_t expected_count) {
        // Clearing the log first lets one test take several times, each checked for exactly one
        // line. The count is that of the records handed over, not of the lines in the spool.
        log.clear();
        const fake::CommandAnswer answer = call("crash_take");
        EXPECT_EQ(answer.kind, fake::CommandAnswer::Kind::Resolved);
        EXPECT_THAT(log.lines(),
                    ElementsAre(fmt::format("native panic reports handed to the page: {}",
                                            expected_count)));
        EXPECT_FALSE(fs::exists(spool()));
        EXPECT_FALSE(fs::exists(dir_ / kTakingSpoolFileName));
        return answer.text;
    }

    fs::path dir_;
};

TEST(CrashTakeWithoutDirectoryTest, WithoutACrashDirectoryTheAnswerIsEmptyAndNothingIsLogged) {
    fake::FakeLog log;
    // The crash directory is never set on this shell, which is how it looks when recording is off.
    const Shell shell(core::parse_server_config(testing::kTestServer),
                      [] { return std::chrono::steady_clock::time_point{}; });
    EXPECT_THAT(crash_take(shell, log), IsEmpty());
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST_F(CrashTakeTest, WithoutASpoolTheAnswerIsEmpty) {
    // Unlike a run without a crash directory, this one still logs a count, of 0.
    EXPECT_EQ(take(0), "[]");
}

TEST_F(CrashTakeTest, HandsOverTheNewestFiveInFileOrderAndDeletesTheSpool) {
    std::string text;
    // Of the seven records, 1 and 2 are dropped as the oldest; 3 to 7 stay in the order they were
    // written.
    for (int n = 1; n <= 7; ++n) {
        text += spool_line(panic_record(n));
    }
    write_spool(text);
    EXPECT_EQ(take(5), fmt::format("[{},{},{},{},{}]", panic_json(3), panic_json(4), panic_json(5),
                                   panic_json(6), panic_json(7)));
    EXPECT_EQ(take(0), "[]");
}

TEST_F(CrashTakeTest, ARepeatOfMessageAndLocationKeepsOnlyTheFirst) {
    // The later time does not make this a different record, because only message and location are
    // compared.
    core::PanicRecord later = panic_record(1);
    later.time_ms += 5000;
    core::PanicRecord other_location = panic_record(1);
    other_location.location = "src/b.cpp:9:9";
    // Five lines give three records: the second and fourth repeat the first, although the fourth
    // does not follow it directly, and the last has the same message at another location.
    write_spool(spool_line(panic_record(1)) + spool_line(later) + spool_line(panic_record(2)) +
                spool_line(later) + spool_line(other_location));
    const std::string reply = take(3);
    EXPECT_THAT(reply, ::testing::StartsWith("[" + panic_json(1) + "," + panic_json(2) + ","));
    EXPECT_THAT(reply, ::testing::HasSubstr("at src/b.cpp:9:9"));
}

TEST_F(CrashTakeTest, MalformedLinesAreSkippedAndTheRestIsHandedOver) {
    // All that follows the time in a valid line, so the entries that use it differ from a good
    // line in the version tag, the time or an extra field at the end.
    const std::string tail = "\t0.1.7\tlinux\tmain\tsrc/x.cpp:1:1\tbad\t\t.";
    const std::string lines[] = {
        "v1\t1" + tail + "\textra",
        "V1\t1" + tail,
        "v1\t1\t0.1.7\tlinux\tmain\tsrc/x.cpp:1:1\tbad\t\t,",
        "v1\t-5" + tail,
        "v1\t+" + tail,
        "v1\t++5" + tail,
        "v1\t 5" + tail,
        "v1\t" + tail,
        "v1\t18446744073709551616" + tail,
        "v1\t1\t0.1.7\tlinux\tmain\tsrc/x.cpp:1:1\tbad %4\t\t.",
        "v1\t1\t0.1.7\tlinux\tmain\tsrc/x.cpp:1:1\tbad %zz\t\t.",
        "",
        "garbage",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The good record comes after the bad line, so a reader that stopped at the first bad line
        // would return nothing.
        write_spool(line + "\n" + spool_line(panic_record(2)));
        EXPECT_EQ(take(1), "[" + panic_json(2) + "]");
    }
}

TEST_F(CrashTakeTest, TheTimeMayCarryOneLeadingPlusAndFillsSixtyFourBits) {
    // Both `+42` and `0042` read as 42, and the largest 64-bit value must come out with all its
    // digits, which a double could not hold. The three messages differ, since the shared location
    // would otherwise make them repeats.
    write_spool(
        "v1\t+42\t0.1.7\tlinux\tmain\tsrc/a.cpp:1:1\tplus\t\t.\n"
        "v1\t18446744073709551615\t0.1.7\tlinux\tmain\tsrc/a.cpp:1:1\tlargest\t\t.\n"
        "v1\t0042\t0.1.7\tlinux\tmain\tsrc/a.cpp:1:1\tzeros\t\t.\n");
    const std::string reply = take(3);
    EXPECT_THAT(reply, ::testing::HasSubstr(R"("message":"plus",)"));
    EXPECT_THAT(reply, ::testing::HasSubstr(R"("atMs":42})"));
    EXPECT_THAT(reply, ::testing::HasSubstr(R"("atMs":18446744073709551615})"));
    EXPECT_THAT(reply,
                ::testing::EndsWith(R"("message":"zeros","stack":"native panic 0.1.7 )"
                                    R"((linux) thread 'main' at src/a.cpp:1:1","atMs":42}])"));
}

TEST_F(CrashTakeTest, StacksAreAHeaderAndTheBacktraceAsStored) {
    core::PanicRecord unclean = panic_record(1);
    // For an unclean exit the header names neither thread nor location, so these two values must
    // not show up in the reply.
    unclean.thread = "<none>";
    unclean.location = "unclean-exit";
    unclean.message = "the previous run of 0.1.6 ended without a clean shutdown";
    unclean.version = "0.1.6";
    core::PanicRecord with_trace = panic_record(2, "frame \"one\"\nframe two");
    core::PanicRecord unclean_with_trace = unclean;
    // A new message is needed here, because the same message at the same location would be dropped
    // as a repeat.
    unclean_with_trace.message = "again";
    unclean_with_trace.backtrace = "ran about 5s";
    write_spool(spool_line(unclean) + spool_line(with_trace) + spool_line(unclean_with_trace));
    EXPECT_EQ(
        take(3),
        R"j([{"name":"UncleanExit","message":"the previous run of 0.1.6 ended without a )j"
        R"j(clean shutdown","stack":"native unclean exit 0.1.6 (linux)","atMs":1700000000001},)j"
        R"j({"name":"NativePanic","message":"boom 2","stack":"native panic 0.1.7 (linux) )j"
        R"j(thread 'main' at src/a.cpp:2:1\nframe \"one\"\nframe two","atMs":1700000000002},)j"
        R"j({"name":"UncleanExit","message":"again","stack":"native unclean exit 0.1.6 )j"
        R"j((linux)\nran about 5s","atMs":1700000000001}])j");
}

TEST_F(CrashTakeTest, LineEndingsAndIllFormedBytesFollowTheSpoolRules) {
    // The carriage return before a line feed is no part of the record, an ill-formed byte turns
    // into the replacement character U+FFFD, and a last line without a line feed still counts.
    write_spool(
        "v1\t1\t0.1.7\tlinux\tmain\tsrc/a.cpp:1:1\tcrlf\t\t.\r\n"
        "v1\t2\t0.1.7\tlinux\tmain\tsrc/a.cpp:1:1\tbad \xff byte\t\t.\n"
        "v1\t3\t0.1.7\tlinux\tmain\tsrc/a.cpp:1:1\tno line feed\t\t.");
    const std::string reply = take(3);
    EXPECT_THAT(reply, ::testing::HasSubstr(R"("message":"crlf",)"));
    EXPECT_THAT(reply, ::testing::HasSubstr("\"message\":\"bad \xEF\xBF\xBD byte\","));
    EXPECT_THAT(reply, ::testing::HasSubstr(R"("message":"no line feed",)"));
}

TEST_F(CrashTakeTest, AnOversizedSpoolIsDeletedUnread) {
    const std::string record = spool_line(panic_record(1));
    // Blank lines fill the file to exactly the limit. One more line feed puts it a byte over, and
    // the whole spool goes, valid record included; at exactly the limit it is read.
    const std::string padding(kMaxSpoolReadBytes - record.size(), '\n');
    write_spool(record + padding + "\n");
    EXPECT_EQ(take(0), "[]");

    write_spool(record + padding);
    EXPECT_EQ(take(1), "[" + panic_json(1) + "]");
}

// The spool is a named pipe here, so the take waits inside its read while this test plays the
// panic hook: it sends one record through the taken spool, then appends another one the usual
// way. The second must stay for the next take instead of being deleted unread.
TEST_F(CrashTakeTest, ARecordAppendedWhileTheSpoolIsTakenWaitsForTheNextTake) {
    ASSERT_EQ(::mkfifo(spool().c_str(), 0600), 0);
    // The pipe needs its own thread: opening it for writing blocks until the take opens it for
    // reading, while the test thread waits for the answer.
    std::thread hook([this] {
        const fs::path taking = dir_ / kTakingSpoolFileName;
        int fd = -1;
        // Opening fails until the take has renamed the pipe; 500 tries 10 ms apart give it about 5
        // s.
        for (int tries = 0; fd < 0 && tries < 500; ++tries) {
            fd = ::open(taking.c_str(), O_WRONLY);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (fd < 0) {
            // The take never moved the spool aside: let its read of the pipe end.
            fd = ::open(spool().c_str(), O_WRONLY);
        }
        const std::string first = spool_line(panic_record(1));
        EXPECT_EQ(::write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        // The pipe is still open, so the take cannot have seen its end yet. This append therefore
        // lands while the take is reading.
        EXPECT_TRUE(core::append_panic_record(dir_, panic_record(2)));
        ::close(fd);
    });
    log.clear();
    // The `take` helper does not fit here, since it expects no spool afterwards and the second
    // record has just made a new one.
    EXPECT_EQ(call("crash_take"), resolved("[" + panic_json(1) + "]"));
    hook.join();
    EXPECT_FALSE(fs::exists(dir_ / kTakingSpoolFileName));
    EXPECT_EQ(take(1), "[" + panic_json(2) + "]");
}

// A take that ended between moving the spool aside and removing it left its records behind;
// the next take hands them over before the rename would replace them.
TEST_F(CrashTakeTest, ALeftoverFromAnUnfinishedTakeIsHandedOverFirst) {
    write_file(dir_ / kTakingSpoolFileName, spool_line(panic_record(1)));
    write_spool(spool_line(panic_record(2)));
    EXPECT_EQ(take(2), "[" + panic_json(1) + "," + panic_json(2) + "]");

    // This time there is no spool at all, and the leftover's last line has no line feed.
    write_file(dir_ / kTakingSpoolFileName, core::write_panic_record_line(panic_record(3)));
    EXPECT_EQ(take(1), "[" + panic_json(3) + "]");
}

// This test plays a panic hook that opened and locked the spool before the take moved it
// aside, and writes only once the take waits for its lock: the take hands its record over.
TEST_F(CrashTakeTest, AWriterThatOpenedTheSpoolBeforeTheTakeIsWaitedFor) {
    write_spool(spool_line(panic_record(1)));
    const int fd = ::open(spool().c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // An open-file-description lock belongs to the opened file, not to the process, so it also
    // holds off the take in this same process; an ordinary `fcntl` lock would not. The zeroed
    // start and length cover the whole file, and the zeroed process id is required for this kind
    // of lock.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);

    int waits = 0;
    // The record is written before the lock is released, so it is in the file by the time the take
    // can read.
    auto late_write = [&waits, fd, &lock] {
        ++waits;
        const std::string line = spool_line(panic_record(2));
        EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        lock.l_type = F_UNLCK;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    };
    // Called directly rather than through the dispatcher, so that the wait callback can be passed
    // in.
    const std::vector<CrashRecord> records = crash_take(shell, log, on_lock_wait(late_write));
    ::close(fd);

    EXPECT_EQ(waits, 1) << "the take found the writer's lock held";
    EXPECT_THAT(messages(records), ElementsAre("boom 1", "boom 2"));
    EXPECT_FALSE(fs::exists(spool()));
    EXPECT_FALSE(fs::exists(dir_ / kTakingSpoolFileName));
}

// A writer that opened the spool just before a take moved it aside and waited for the take's
// lock must not write into the removed file: it opens the new spool instead.
TEST_F(CrashTakeTest, AWriterThatWaitedForATakeWritesToANewSpool) {
    write_spool(spool_line(panic_record(1)));
    // The descriptor stays with the file through rename and removal, and so does the lock taken on
    // it.
    const int taken = ::open(spool().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(taken, 0);
    ASSERT_TRUE(core::lock_spool_for_reading(taken));

    // While the writer waits for its lock, this test plays the take: it moves the spool aside,
    // removes it and lets its lock go.
    int waits = 0;
    // Closing comes last because it releases the lock: the writer can go on only once the old file
    // has lost its name.
    auto take_ends = [this, &waits, taken] {
        ++waits;
        std::error_code error;
        fs::rename(spool(), dir_ / kTakingSpoolFileName, error);
        EXPECT_FALSE(error) << error.message();
        EXPECT_TRUE(fs::remove(dir_ / kTakingSpoolFileName, error)) << error.message();
        ::close(taken);
    };
    const int fd = core::open_locked_spool(spool().c_str(), on_lock_wait(take_ends));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(waits, 1) << "the writer found the take's lock held on the old spool only";
    const std::string line = spool_line(panic_record(2));
    EXPECT_EQ(::write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    ::close(fd);

    // Only record 2 comes back: record 1 went with the removed file, and the writer's line reached
    // the new one.
    EXPECT_EQ(take(1), "[" + panic_json(2) + "]");
}

}  // namespace
}  // namespace tallowin::desktop
