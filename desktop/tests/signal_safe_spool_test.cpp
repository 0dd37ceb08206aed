/*
 * Exercises a two-step append to the panic spool: prepare_signal_safe_spool() works out the paths,
 * and append_line_signal_safe() uses them to add one finished line. An answer of nullopt means no
 * error; otherwise it is the system's error text. The tests compare the file's whole content
 * afterwards.
 */
#include "signal_safe_spool.hpp"

#include <gtest/gtest.h>

#include "crash_test_support.hpp"

namespace tallowin::desktop {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

constexpr std::string_view kLine =
    "v1\t1\t0.1.7\tlinux\tmain\tsignal\tfatal signal SIGSEGV\t[0x1]\t.\n";

class SignalSafeSpoolTest : public testing::TempDirTest {
  protected:
    fs::path spool_file() const { return root() / "a" / "b" / "panic.spool"; }
    SignalSafeSpool spool() const { return prepare_signal_safe_spool(root() / "a" / "b"); }
};

TEST_F(SignalSafeSpoolTest, CreatesTheDirectoriesAndAppends) {
    EXPECT_EQ(append_line_signal_safe(spool(), kLine), std::nullopt);
    EXPECT_EQ(append_line_signal_safe(spool(), kLine), std::nullopt);

    EXPECT_EQ(read_file(spool_file()), std::string(kLine) + std::string(kLine));
    EXPECT_EQ(testing::spool_records(root() / "a" / "b").size(), 2U);
}

TEST_F(SignalSafeSpoolTest, AppliesTheSpoolsRules) {
    struct Case {
        std::string before;
        std::string after;
    };
    // The cap is checked against the size before the append: one byte below it, the file still
    // takes a separator and the whole line and so ends above the cap. At the cap the file stays as
    // it was, and the answer is still nullopt.
    const std::string below_cap(core::kSpoolCapBytes - 1, 'x');
    const std::string at_cap(core::kSpoolCapBytes, 'x');
    // A file that does not end in a line feed gets one first, so a record cut short cannot run
    // into the new one. An empty file gets no separator.
    const std::vector<Case> cases = {
        {"v1\tcut short", "v1\tcut short\n" + std::string(kLine)},
        {"whole\n", "whole\n" + std::string(kLine)},
        {"", std::string(kLine)},
        {below_cap, below_cap + "\n" + std::string(kLine)},
        {at_cap, at_cap},
    };
    for (const Case& c : cases) {
        write_file(spool_file(), c.before);
        EXPECT_EQ(append_line_signal_safe(spool(), kLine), std::nullopt);
        EXPECT_EQ(read_file(spool_file()), c.after) << c.before.substr(0, 20);
    }
}

TEST_F(SignalSafeSpoolTest, AnswersTheSystemsTextForAFailure) {
    // A plain file named "a" blocks the path a/b, and a directory named panic.spool cannot be
    // opened for writing: two different steps fail, each with its own text.
    write_file(root() / "a", "a file where the directory should be");
    EXPECT_EQ(append_line_signal_safe(spool(), kLine), "Not a directory");

    fs::create_directories(root() / "d" / "panic.spool");
    EXPECT_EQ(append_line_signal_safe(prepare_signal_safe_spool(root() / "d"), kLine),
              "Is a directory");
}

TEST_F(SignalSafeSpoolTest, PreparesEveryAncestorOfARelativeOrAbsolutePath) {
    // Parents come before children, the order in which directories must be created. An absolute
    // path starts with the root itself.
    EXPECT_EQ(prepare_signal_safe_spool("x/y").directories, (std::vector<std::string>{"x", "x/y"}));
    EXPECT_EQ(prepare_signal_safe_spool("/t/c").directories,
              (std::vector<std::string>{"/", "/t", "/t/c"}));
    EXPECT_EQ(prepare_signal_safe_spool("/t/c").spool_path, "/t/c/panic.spool");
}

}  // namespace
}  // namespace tallowin::desktop
