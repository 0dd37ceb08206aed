/*
 * Checks what a dying process leaves behind: its exit status, its standard error and the record in
 * its spool. The hook is installed and the failure triggered inside the child, so the test process
 * keeps its own handlers, and the spool under the fixture's temporary directory carries the record
 * back to the parent. only_record() checks the fields the crashes share, and the tests then
 * compare message, location or thread as needed. Loops delete the crash directory before each
 * case, because exactly one record is expected.
 */
#include "panic_hook.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "crash_test_support.hpp"
#include "now_ms.hpp"
#include "panic.hpp"

// Every case crashes a child process (a death test) and then reads the spool it left.
namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;
using ::testing::MatchesRegex;
using testing::spool_records;

// Keeps the deliberate crashes from leaving core files. Call it in the child: it lowers the hard
// limit too, which an unprivileged process cannot raise again.
void without_core_dumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// The path lies under the home directory passed to install(), so the record must show it as
// ~/notes.
[[noreturn]] void throw_runtime_error() {
    throw std::runtime_error("cannot read /home/ann/notes");
}

// An int has no what(), so there is no text for the hook to record.
[[noreturn]] void throw_number() {
    throw 42;
}

// An exception that leaves a noexcept function goes straight to std::terminate.
void escape_noexcept(void (*thrower)()) noexcept {
    thrower();
}

// Capturing body by reference works because join() keeps the caller's frame alive until the thread
// ends. A null name leaves the thread with the one it inherited. Linux limits names to 15
// characters.
void in_thread(const char* name, const std::function<void()>& body) {
    std::thread([name, &body] {
        if (name != nullptr) {
            ::pthread_setname_np(::pthread_self(), name);
        }
        body();
    }).join();
}

void write_through_null() {
    // Both the pointer and its target are volatile, so the compiler can neither assume the null
    // value nor drop the store. Otherwise it could put a trap there, and the child would die of a
    // different signal.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Recurses until the stack is gone; the depth never goes negative.
// NOLINTNEXTLINE(misc-no-recursion): the test's stack overflow, on purpose.
int overflow_stack(int depth) {
    // The volatile array makes each call really use its stack, and reading it after the recursive
    // call prevents a tail call from turning the recursion into a loop. At 512 bytes or more per
    // call, an 8 MiB stack is gone within 16,384 calls, long before depth could overflow.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) {
        return 0;
    }
    return overflow_stack(depth + 1) + frame[0];
}

class PanicHookDeathTest : public testing::TempDirTest {
  protected:
    fs::path crash_dir() const { return root() / "crash"; }

    // The last value is the home directory that messages have shortened to ~. Version and platform
    // are fixed texts that only_record() expects back.
    void install() const { install_panic_hook({crash_dir(), "0.1.7", "linux", "/home/ann"}); }

    // The one record of the spool, after checking the fields every panic shares.
    core::PanicRecord only_record() const {
        const std::vector<core::PanicRecord> records = spool_records(crash_dir());
        EXPECT_EQ(records.size(), 1U);
        // ASSERT macros need a void function, so a missing record is reported by the EXPECT above
        // and an empty record returned, which avoids reading records[0].
        if (records.empty()) {
            return {};
        }
        EXPECT_EQ(records[0].version, "0.1.7");
        EXPECT_EQ(records[0].platform, "linux");
        EXPECT_FALSE(records[0].backtrace.empty());
        // The child's time must lie between the start of the test and this moment, so both
        // processes have to read the same clock.
        EXPECT_GE(records[0].time_ms, before_ms_);
        EXPECT_LE(records[0].time_ms, now_ms());
        return records[0];
    }

    void SetUp() override {
        TempDirTest::SetUp();
        // Taken before any child starts, which makes it a valid lower bound for the record's time.
        before_ms_ = now_ms();
    }

  private:
    std::uint64_t before_ms_ = 0;
};

// ---- Uncaught exceptions ----------------------------------------------------------------------

TEST_F(PanicHookDeathTest, AnUncaughtExceptionIsRecordedBeforeThePreviousHandlerAborts) {
    const auto child = [this] {
        without_core_dumps();
        install();
        escape_noexcept(throw_runtime_error);
    };
    // The expected text comes from the C++ runtime's own terminate handler. Matching it shows that
    // the hook passed control on after recording.
    EXPECT_EXIT(child(), KilledBySignal(SIGABRT),
                "terminate called after throwing an instance of 'std::runtime_error'");

    const core::PanicRecord record = only_record();
    EXPECT_EQ(record.message, "uncaught exception: cannot read ~/notes");
    // An exception does not carry the place it was thrown from, so the location is a fixed
    // placeholder.
    EXPECT_EQ(record.location, "unknown:0:0");
    EXPECT_EQ(record.thread, "main");
}

TEST_F(PanicHookDeathTest, AnExceptionThatIsNoTextHasTheFixedMessage) {
    const auto child = [this] {
        without_core_dumps();
        install();
        in_thread("worker-1", [] { escape_noexcept(throw_number); });
    };
    EXPECT_EXIT(child(), KilledBySignal(SIGABRT), "terminate called after throwing");

    const core::PanicRecord record = only_record();
    EXPECT_EQ(record.message, "<non-string panic payload>");
    EXPECT_EQ(record.thread, "worker-1");
}

// ---- panic() ---------------------------------------------------------------------------------

TEST_F(PanicHookDeathTest, PanicRecordsItsCallersLocationOnce) {
    // A panic ends in SIGABRT, a signal the hook also records when it comes from a plain abort().
    // The single record checked below shows that the same failure is not written twice.
    struct Case {
        const char* thread_name;
        bool in_thread;
        std::string expected_thread;
    };
    const std::vector<Case> cases = {
        {nullptr, false, "main"},
        {"worker-2", true, "worker-2"},
        // A thread nobody named keeps the name it inherited from the process.
        {nullptr, true, "<unnamed>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected_thread);
        fs::remove_all(crash_dir());
        // Captured in the parent and passed to panic() explicitly, so the line and column are
        // known here when the record is compared. Standard error keeps the message as given, while
        // the record has the home directory shortened and a path relative to the source tree.
        const std::source_location where = std::source_location::current();
        const auto fail = [where] { panic("invariant broken in /home/ann/x", where); };
        const auto child = [&] {
            without_core_dumps();
            install();
            if (c.in_thread) {
                in_thread(c.thread_name, fail);
            }
            // In the threaded cases the process dies while in_thread() is joining, so this call
            // serves the main-thread case.
            fail();
        };
        EXPECT_EXIT(child(), KilledBySignal(SIGABRT),
                    "fatal error at .*panic_hook_test.cpp:[0-9]+:[0-9]+: invariant broken in "
                    "/home/ann/x");

        const core::PanicRecord record = only_record();
        EXPECT_EQ(record.message, "invariant broken in ~/x");
        EXPECT_EQ(record.location, fmt::format("desktop/tests/panic_hook_test.cpp:{}:{}",
                                               where.line(), where.column()));
        EXPECT_EQ(record.thread, c.expected_thread);
    }
}

// ---- Fatal signals ---------------------------------------------------------------------------

TEST_F(PanicHookDeathTest, AFatalSignalIsRecordedAndEndsTheProcessAsBefore) {
    // A sanitizer that handles fatal signals itself would change how the child ends and what is
    // recorded.
    TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS();
    struct Case {
        std::string name;
        std::function<void()> crash;
        int signal;
        std::string message;
    };
    // Raised signals and real faults must give the same kind of record. The stack overflow also
    // needs the handler to run on a separate stack, since the thread has no room left on its own.
    const std::vector<Case> cases = {
        {"raise SIGSEGV", [] { (void)::raise(SIGSEGV); }, SIGSEGV, "fatal signal SIGSEGV"},
        {"null write", write_through_null, SIGSEGV, "fatal signal SIGSEGV"},
        {"stack overflow", [] { overflow_stack(0); }, SIGSEGV, "fatal signal SIGSEGV"},
        {"raise SIGBUS", [] { (void)::raise(SIGBUS); }, SIGBUS, "fatal signal SIGBUS"},
        {"raise SIGILL", [] { (void)::raise(SIGILL); }, SIGILL, "fatal signal SIGILL"},
        {"raise SIGFPE", [] { (void)::raise(SIGFPE); }, SIGFPE, "fatal signal SIGFPE"},
        {"abort", [] { std::abort(); }, SIGABRT, "fatal signal SIGABRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(crash_dir());
        const auto child = [&] {
            without_core_dumps();
            install();
            c.crash();
        };
        // The empty pattern accepts any error output. What matters is that the child still dies of
        // the original signal, as a parent process would expect.
        EXPECT_EXIT(child(), KilledBySignal(c.signal), "");

        const core::PanicRecord record = only_record();
        EXPECT_EQ(record.message, c.message);
        EXPECT_EQ(record.location, "signal");
        EXPECT_EQ(record.thread, "main");
        // The backtrace is bare addresses, one per line, with no symbol names and no newline at
        // the end; MatchesRegex has to match the whole string.
        EXPECT_THAT(record.backtrace, MatchesRegex("\\[0x[0-9a-f]+\\](\n\\[0x[0-9a-f]+\\])*"));
    }
}

// A fault with the stack and frame pointers aimed at unmapped memory: an unwinder that reads
// the stack faults in its turn, inside the handler.
[[noreturn]] void fault_on_a_wrecked_stack() {
#if defined(__x86_64__)
    // The store to address 0 comes last, so both registers already hold 0x1000 when it faults. The
    // kernel cannot place a signal frame there, so the handler depends on its alternate stack.
    asm volatile("mov $0x1000, %%rsp\n\tmov $0x1000, %%rbp\n\tmovl $0, 0\n" ::: "memory");
#elif defined(__aarch64__)
    asm volatile("mov x9, #0x1000\n\tmov sp, x9\n\tmov x29, x9\n\tstr wzr, [xzr]\n" ::
                     : "x9", "memory");
#endif
    __builtin_trap();
}

// Holds the loader's lock, which unwinders take to find the code's unwind tables, for good.
void hold_the_loaders_lock() {
    // Static because the detached thread outlives this call, and because the callback is a plain
    // function pointer that cannot capture anything.
    static std::atomic<bool> holding{false};
    std::thread([] {
        ::dl_iterate_phdr(
            [](dl_phdr_info*, std::size_t, void*) -> int {
                // Set inside the callback, when the lock is already held. The callback never
                // returns, and pause() sits in a loop because a handled signal would wake it.
                holding = true;
                for (;;) {
                    ::pause();
                }
            },
            nullptr);
    }).detach();
    // Without this wait the caller could crash before the lock is taken, and the test would pass
    // without trying the contended case.
    while (!holding) {
        std::this_thread::yield();
    }
}

// The handler never asks the unwinder: it neither waits for a lock another thread holds nor
// faults on a stack it cannot read, and the record still has the faulting instruction.
TEST_F(PanicHookDeathTest, AFaultIsRecordedWithoutTheUnwinder) {
    TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS();
    struct Case {
        std::string name;
        std::function<void()> crash;
        // Whether the frame pointers lead on to the callers.
        bool callers;
    };
    const std::vector<Case> cases = {
        {"another thread holds the loader's lock",
         [] {
             hold_the_loaders_lock();
             write_through_null();
         },
         true},
        {"the stack is wrecked", fault_on_a_wrecked_stack, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(crash_dir());
        // The alarm turns a handler stuck on the lock into a death by SIGALRM after 20 seconds,
        // which fails the check for SIGSEGV instead of blocking the test run.
        const auto child = [&] {
            without_core_dumps();
            ::alarm(20);
            install();
            c.crash();
        };
        EXPECT_EXIT(child(), KilledBySignal(SIGSEGV), "");

        const core::PanicRecord record = only_record();
        EXPECT_EQ(record.message, "fatal signal SIGSEGV");
        EXPECT_EQ(record.location, "signal");
        EXPECT_THAT(record.backtrace, MatchesRegex("\\[0x[0-9a-f]+\\](\n\\[0x[0-9a-f]+\\])*"));
        // A newline means at least two addresses. With the frame pointer wrecked, the faulting
        // instruction is the one address left.
        EXPECT_EQ(record.backtrace.find('\n') != std::string::npos, c.callers);
    }
}

// Uses write() and _exit() because both may be called in a signal handler, unlike stdio or exit().
// Code 7 tells this ending apart from death by the signal.
void previous_handler(int, siginfo_t*, void*) {
    constexpr std::string_view kText = "previous handler ran\n";
    static_cast<void>(::write(STDERR_FILENO, kText.data(), kText.size()));
    ::_exit(7);
}

TEST_F(PanicHookDeathTest, APreviousSignalHandlerStillRuns) {
    TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS();
    const auto child = [this] {
        // This handler must be in place before install(), so that the hook finds it as the
        // previous one. Exit code 7 together with a record proves that both ran.
        struct sigaction action {};
        action.sa_sigaction = previous_handler;
        action.sa_flags = SA_SIGINFO;
        ::sigaction(SIGSEGV, &action, nullptr);
        install();
        write_through_null();
    };
    EXPECT_EXIT(child(), ExitedWithCode(7), "previous handler ran");

    EXPECT_EQ(only_record().message, "fatal signal SIGSEGV");
}

TEST_F(PanicHookDeathTest, ASecondInstallationReplacesTheFirstsData) {
    TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS();
    const auto child = [this] {
        without_core_dumps();
        // The later call must redirect the record to its own directory, leaving no spool in the
        // first. One record also shows that a crash is not handled once per installation.
        install_panic_hook({root() / "first", "0.1.6", "linux", std::nullopt});
        install();
        (void)::raise(SIGSEGV);
    };
    EXPECT_EXIT(child(), KilledBySignal(SIGSEGV), "");

    EXPECT_EQ(only_record().message, "fatal signal SIGSEGV");
    EXPECT_FALSE(fs::exists(root() / "first" / "panic.spool"));
}

// ---- Failures ----------------------------------------------------------------------------

TEST_F(PanicHookDeathTest, ARecordThatCannotBeWrittenIsReportedOnStandardError) {
    TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS();
    // A regular file at this path makes creating the spool below it fail, even when the tests run
    // as root.
    testing::write_file(crash_dir(), "a file where the directory should be");
    const auto signal_child = [this] {
        without_core_dumps();
        install();
        (void)::raise(SIGSEGV);
    };
    EXPECT_EXIT(signal_child(), KilledBySignal(SIGSEGV),
                "\\[tallowin\\] could not record a panic report: Not a directory");

    // The same failure by way of std::terminate. The pattern also fixes the order: the hook's
    // report first, then the runtime's message, so a failed write does not stop the previous
    // handler.
    const auto terminate_child = [this] {
        without_core_dumps();
        install();
        escape_noexcept(throw_runtime_error);
    };
    EXPECT_EXIT(terminate_child(), KilledBySignal(SIGABRT),
                "\\[tallowin\\] could not record a panic report: .+\n.*terminate called after");
}

}  // namespace
}  // namespace tallowin::desktop
