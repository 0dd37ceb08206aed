#include "process_end.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "crash_test_support.hpp"
#include "panic.hpp"
#include "panic_hook.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;

std::atomic<bool> torn_down{false};

// A static object that a running thread still uses: its destructor marks it gone and stays
// until the thread's panic at the use after destruction ends the process.
struct SharedByAThread {
    ~SharedByAThread() {
        torn_down = true;
        torn_down.notify_all();
        for (;;) {
            ::pause();
        }
    }
};

class ProcessEndDeathTest : public testing::TempDirTest {};

// A clean exit while a shell thread still runs: no static destructor runs under it, so the
// exit is not recorded as a crash, and what was written to a C stream is kept.
TEST_F(ProcessEndDeathTest, EndsWithTheCodeWithoutTearingDownWhatThreadsStillUse) {
    const fs::path crash_dir = root() / "crash";
    const fs::path written = root() / "written.txt";
    const auto child = [&] {
        install_panic_hook({crash_dir, "0.1.7", "linux", "/home/ann"});
        static SharedByAThread shared;
        std::thread([] {
            torn_down.wait(false);
            panic("used after its destruction");
        }).detach();
        std::FILE* file = std::fopen(written.c_str(), "w");
        static_cast<void>(std::fputs("buffered", file));
        end_process(3);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(testing::spool_records(crash_dir).empty());
    EXPECT_EQ(testing::read_file(written), "buffered");
}

}  // namespace
}  // namespace tallowin::desktop
