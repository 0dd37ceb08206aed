/*
 * Exercises the crash files on a real file system: a spool that grows by one line per panic
 * record, and a marker file that is replaced as a whole. Each fixture test gets its own temporary
 * directory, lets the tested functions write there and reads the result back, often through the
 * line parsers. Failures are provoked by directories standing where files should be and, in a
 * forked child, by a low file-size limit. A damaged spool line may cost only itself, and a failed
 * marker write must leave the earlier marker in place.
 */
#include "tallowin/core/crash_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core_test_support.hpp"

namespace tallowin::core {
namespace {

namespace fs = std::filesystem;
using testing::sample_record;

// Runs `body` in a forked child and returns its exit code (-1 when it did not exit normally),
// so process-wide limits set by the body stay out of the test process.
int run_in_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    // The child must leave through _exit: a normal exit would run the exit handlers and flush the
    // stdio buffers it inherited from the test process.
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal, such as an unhandled SIGXFSZ, has no exit code and yields -1,
    // which the tests do not mistake for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void set_file_size_limit(rlim_t limit) {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    // Only the soft limit changes. Lowering the hard limit as well would leave
    // lift_file_size_limit nothing to raise it back to.
    current.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &current);
}

// Lifts the file-size limit when a write first runs into it, so the writes after the failing
// one succeed again.
void lift_file_size_limit(int /*signal*/) {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    current.rlim_cur = current.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &current);
}

class CrashFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "tallowin-crash-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and root_
        // can be taken from it only afterwards. A failure here is fatal and skips the test body.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        root_ = templ;
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // failed comparison.
    static std::string read_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write_file(const fs::path& path, std::string_view bytes) {
        // The stream closes on return, so the bytes are in the file before the tested code opens
        // it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    // The three names must equal those the tested code uses inside the directory; a change there
    // has to be followed here.
    fs::path spool() const { return root_ / "panic.spool"; }
    fs::path marker() const { return root_ / "running.marker"; }
    fs::path temp_marker() const { return root_ / "running.marker.tmp"; }

    fs::path root_;
};

TEST_F(CrashFiles, AppendCreatesMissingParentsAndAddsOneLinePerRecord) {
    const fs::path dir = root_ / "a" / "b" / "c";
    const PanicRecord first = sample_record("first");
    const PanicRecord second = sample_record("second");
    ASSERT_TRUE(append_panic_record(dir, first).has_value());
    ASSERT_TRUE(append_panic_record(dir, second).has_value());
    EXPECT_EQ(read_file(dir / "panic.spool"),
              write_panic_record_line(first) + "\n" + write_panic_record_line(second) + "\n");
}

TEST_F(CrashFiles, AppendReportsTheOperatingSystemError) {
    // A regular file in the middle of the path makes creating the directory fail, whereas the
    // second half puts a directory where the spool file belongs, so there it is the opening that
    // fails.
    write_file(root_ / "file", "x");
    const auto under_file = append_panic_record(root_ / "file" / "dir", sample_record());
    ASSERT_FALSE(under_file.has_value());
    EXPECT_EQ(under_file.error(), std::errc::not_a_directory);

    fs::create_directory(spool());
    const auto spool_is_dir = append_panic_record(root_, sample_record());
    ASSERT_FALSE(spool_is_dir.has_value());
    EXPECT_EQ(spool_is_dir.error(), std::errc::is_a_directory);
}

TEST_F(CrashFiles, SpoolCapIsCheckedBeforeWriting) {
    const std::string line = write_panic_record_line(sample_record()) + "\n";
    struct Case {
        std::uintmax_t size;
        bool grows;
    };
    for (const Case c : {Case{65535, true}, Case{65536, false}, Case{70000, false}}) {
        // The filler ends in a newline so that the append adds nothing but its own line. At 65535
        // bytes the record is still written and the file passes 65536; from 65536 on the call
        // succeeds but drops the record.
        write_file(spool(), std::string(c.size - 1, 'x') + "\n");
        ASSERT_TRUE(append_panic_record(root_, sample_record()).has_value()) << c.size;
        EXPECT_EQ(fs::file_size(spool()), c.grows ? c.size + line.size() : c.size) << c.size;
        EXPECT_EQ(read_panic_records(read_file(spool())).size(), c.grows ? 1U : 0U) << c.size;
    }
}

TEST_F(CrashFiles, ARecordAfterACutLineStaysReadable) {
    const PanicRecord good = sample_record("good");
    const PanicRecord next = sample_record("next");
    // Thirty bytes end just after the first letter of main, so the closing dot field is missing
    // and the line cannot parse.
    const std::string cut = write_panic_record_line(sample_record("cut")).substr(0, 30);
    // The first variant has no newline, so the append has to end the damaged line before it
    // writes. Otherwise the new record would be glued to the fragment and lost with it.
    for (const std::string& damaged : {cut, cut + "\n"}) {
        write_file(spool(), write_panic_record_line(good) + "\n" + damaged);
        ASSERT_TRUE(append_panic_record(root_, next).has_value());
        EXPECT_EQ(read_panic_records(read_file(spool())), (std::vector<PanicRecord>{good, next}))
            << damaged;
        EXPECT_TRUE(read_file(spool()).ends_with(write_panic_record_line(next) + "\n"));
    }
}

TEST_F(CrashFiles, AWriteFailingPartWayEndsItsLine) {
    const PanicRecord good = sample_record("good");
    const PanicRecord next = sample_record("next");
    ASSERT_TRUE(append_panic_record(root_, good).has_value());
    const std::uintmax_t before = fs::file_size(spool());

    constexpr int kFailedWithFileTooLarge = 0;
    const int outcome = run_in_child([&] {
        struct sigaction action {};
        action.sa_handler = lift_file_size_limit;
        ::sigaction(SIGXFSZ, &action, nullptr);
        // Ten bytes of the new line still fit. The next write hits the limit, fails and raises
        // SIGXFSZ, whose handler lifts the limit in time for the closing newline.
        set_file_size_limit(before + 10);
        const auto result = append_panic_record(root_, sample_record("cut"));
        return !result && result.error() == std::errc::file_too_large ? kFailedWithFileTooLarge : 1;
    });
    ASSERT_EQ(outcome, kFailedWithFileTooLarge);
    const std::string text = read_file(spool());
    // Ten bytes of the cut record plus the newline that ends it.
    EXPECT_EQ(text.size(), before + 11);
    EXPECT_TRUE(text.ends_with("\n"));

    ASSERT_TRUE(append_panic_record(root_, next).has_value());
    EXPECT_EQ(read_panic_records(read_file(spool())), (std::vector<PanicRecord>{good, next}));
}

TEST_F(CrashFiles, ConcurrentAppendsKeepEveryLineWhole) {
    constexpr int kThreads = 8;
    constexpr int kRecordsEach = 20;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRecordsEach; ++i) {
                const std::string message = std::to_string(t) + "/" + std::to_string(i);
                static_cast<void>(append_panic_record(root_, sample_record(message)));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 8 threads with 20 records each give 160 lines of at most 76 bytes, about 12 KB, so the spool
    // cap drops none and a smaller count means a lost or torn line.
    EXPECT_EQ(read_panic_records(read_file(spool())).size(),
              static_cast<std::size_t>(kThreads * kRecordsEach));
}

TEST_F(CrashFiles, MarkerIsWrittenThroughATemporaryFile) {
    const fs::path dir = root_ / "nested" / "dir";
    const RunMarker first{"0.1.7", "linux", 1000, 1000};
    const RunMarker later{"0.1.7", "linux", 1000, 61000};
    write_run_marker(dir, first);
    write_run_marker(dir, later);
    EXPECT_EQ(read_file(dir / "running.marker"), write_run_marker_line(later) + "\n");
    EXPECT_EQ(parse_run_marker_line(read_file(dir / "running.marker")), later);
    EXPECT_FALSE(fs::exists(dir / "running.marker.tmp"));
}

TEST_F(CrashFiles, MarkerThatCannotBeOpenedKeepsThePreviousOne) {
    const RunMarker previous{"0.1.6", "linux", 1, 2};
    write_run_marker(root_, previous);
    // A directory at the temporary path makes opening it fail, and the real marker must not have
    // been touched by then.
    fs::create_directory(temp_marker());
    write_run_marker(root_, RunMarker{"0.1.7", "linux", 3, 4});
    EXPECT_EQ(parse_run_marker_line(read_file(marker())), previous);
}

TEST_F(CrashFiles, MarkerWriteFailureLeavesTheTemporaryFileAndThePreviousMarker) {
    const RunMarker previous{"0.1.6", "linux", 1, 2};
    write_run_marker(root_, previous);
    const int outcome = run_in_child([&] {
        // With the signal ignored, the write returns an error instead of killing the child. A
        // limit of 0 still allows the temporary file to be created, but not a single byte in it.
        static_cast<void>(::signal(SIGXFSZ, SIG_IGN));
        set_file_size_limit(0);
        write_run_marker(root_, RunMarker{"0.1.7", "linux", 3, 4});
        return 0;
    });
    ASSERT_EQ(outcome, 0);
    EXPECT_EQ(parse_run_marker_line(read_file(marker())), previous);
    EXPECT_TRUE(fs::exists(temp_marker()));
}

TEST_F(CrashFiles, MarkerRenameFailureIsIgnored) {
    // A file cannot be renamed onto a directory, so the complete new marker stays behind under its
    // temporary name.
    fs::create_directories(marker() / "occupied");
    const RunMarker fresh{"0.1.7", "linux", 3, 4};
    write_run_marker(root_, fresh);
    EXPECT_TRUE(fs::is_directory(marker()));
    EXPECT_EQ(parse_run_marker_line(read_file(temp_marker())), fresh);
}

TEST_F(CrashFiles, RemoveMarkerDeletesItAndIgnoresAMissingOne) {
    write_run_marker(root_, RunMarker{"0.1.7", "linux", 1, 2});
    remove_run_marker(root_);
    EXPECT_FALSE(fs::exists(marker()));
    // Removing again, or in a directory that does not exist, must neither fail nor create
    // anything.
    remove_run_marker(root_);
    remove_run_marker(root_ / "missing");
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST(CrashWriteErrorText, NamesTheShortWrite) {
    EXPECT_EQ(std::error_code(CrashWriteError::write_zero).message(),
              "failed to write whole buffer");
}

}  // namespace
}  // namespace tallowin::core
