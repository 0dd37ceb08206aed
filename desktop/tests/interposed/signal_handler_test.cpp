#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "crash_test_support.hpp"
#include "forbidden_calls.hpp"
#include "panic_hook.hpp"

// The fatal-signal path of the panic hook may neither allocate nor lock: the signal can stop a
// thread inside the allocator or holding any lock, and the handler would then hang or corrupt
// the heap instead of recording the crash.
namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;

void without_core_dumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

void write_through_null() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

class SignalHandlerDeathTest : public testing::TempDirTest {};

TEST_F(SignalHandlerDeathTest, RecordsAFatalSignalWithoutAllocatingOrLocking) {
    struct Case {
        std::string name;
        std::function<void()> crash;
        int signal;
        std::string thread;
    };
    // Each way forbids allocations and locks right before it crashes.
    const std::vector<Case> cases = {
        {"null write",
         [] {
             testing::forbid_allocation_and_locks();
             write_through_null();
         },
         SIGSEGV, "main"},
        {"raise SIGBUS",
         [] {
             testing::forbid_allocation_and_locks();
             static_cast<void>(::raise(SIGBUS));
         },
         SIGBUS, "main"},
        {"abort",
         [] {
             testing::forbid_allocation_and_locks();
             std::abort();
         },
         SIGABRT, "main"},
        {"null write on a named thread",
         [] {
             std::thread([] {
                 ::pthread_setname_np(::pthread_self(), "worker-3");
                 testing::forbid_allocation_and_locks();
                 write_through_null();
             }).join();
         },
         SIGSEGV, "worker-3"},
    };
    const fs::path crash_dir = root() / "crash";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(crash_dir);
        const auto child = [&] {
            without_core_dumps();
            install_panic_hook({crash_dir, "0.1.7", "linux", "/home/ann"});
            c.crash();
        };
        // An allocation or a lock would end the child with kAllocatedStatus or kLockedStatus.
        EXPECT_EXIT(child(), ::testing::KilledBySignal(c.signal), "");

        const std::vector<core::PanicRecord> records = testing::spool_records(crash_dir);
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(records[0].location, "signal");
        EXPECT_EQ(records[0].thread, c.thread);
    }
}

}  // namespace
}  // namespace tallowin::desktop
