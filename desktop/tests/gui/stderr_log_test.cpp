/*
 * Points standard error at a pipe, lets several threads write through one shared StderrLog, then
 * checks the captured text line by line. A reader thread drains the pipe meanwhile, and finish()
 * must come after the writers are joined, or late lines would miss the capture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/stderr_log.hpp"
#include "platform/linux/unique_fd.hpp"

namespace tallowin::desktop::linux_platform {
namespace {

// Standard error redirected into a pipe for the test's lifetime.
class CapturedStderr {
  public:
    CapturedStderr() {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        read_end_.reset(ends[0]);
        // Closed when the constructor returns, leaving STDERR_FILENO as this process's only write
        // end; otherwise the reader would never see end of file.
        UniqueFd write_end(ends[1]);
        saved_.reset(::dup(STDERR_FILENO));
        ::dup2(write_end.get(), STDERR_FILENO);
        // Read as it comes, so writers never wait on a full pipe.
        reader_ = std::thread([this] {
            char buffer[65536];
            ssize_t got = 0;
            while ((got = ::read(read_end_.get(), buffer, sizeof(buffer))) > 0) {
                text_.append(buffer, static_cast<std::size_t>(got));
            }
        });
    }

    // Restores standard error and answers everything written meanwhile.
    std::string finish() {
        ::dup2(saved_.get(), STDERR_FILENO);
        // The dup2 above closed that last write end, so read gives 0 once the pipe is drained.
        // Only after this join may text_ be read without a lock.
        reader_.join();
        return text_;
    }

  private:
    UniqueFd read_end_;
    UniqueFd saved_;
    std::thread reader_;
    std::string text_;
};

TEST(StderrLog, WritesEachLineWholeBehindThePrefixFromManyThreads) {
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    CapturedStderr captured;
    StderrLog log;
    std::vector<std::thread> writers;
    writers.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                // Writer 2 ends its lines with forty 'c', so a tail mixing two writers shows up
                // below.
                log.line("writer " + std::to_string(t) + " line " + std::to_string(i) + " " +
                         std::string(40, static_cast<char>('a' + t)));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const std::string text = captured.finish();

    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_TRUE(line.starts_with("[tallowin] writer ")) << line;
        const char fill = line.back();
        EXPECT_EQ(line.substr(line.size() - 40), std::string(40, fill)) << line;
    }
    // 8 * 200 = 1600; a lost or split line changes the count.
    EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace tallowin::desktop::linux_platform
