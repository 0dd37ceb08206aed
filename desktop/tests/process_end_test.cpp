#include "process_end.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "crash_test_support.hpp"
#include "panic.hpp"
#include "panic_hook.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::atomic<bool> torn_down{false};

// A static object that a running thread still uses: its destructor marks it gone and gives
// the thread time to notice.
struct SharedByAThread {
    ~SharedByAThread() {
        torn_down = true;
        std::this_thread::sleep_for(300ms);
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
            for (;;) {
                if (torn_down) {
                    panic("used after its destruction");
                }
                std::this_thread::sleep_for(1ms);
            }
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
