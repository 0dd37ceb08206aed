/*
 * Gives each crash test a private directory on disk and reads back what the code under test left
 * there. The fixture makes the directory before the test body and deletes it afterwards, while the
 * free functions take a path, so they also work on subdirectories of root(). A missing file reads
 * as nullopt, which the spool reader treats as empty text and the marker reader as no marker.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tallowin/core/crash_files.hpp"
#include "tallowin/core/panic_record_line.hpp"
#include "tallowin/core/run_marker_line.hpp"

// A fresh temporary directory per test and the crash files in it.
namespace tallowin::desktop::testing {

// AddressSanitizer installs its own handlers for the fatal signals, so a child that crashes
// through one of them never reaches our hook in a sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerOwnsFatalSignals = true;
#else
inline constexpr bool kSanitizerOwnsFatalSignals = false;
#endif

// GTEST_SKIP() returns from the function it is expanded in, so this has to be a macro used
// directly in the test body.
#define TALLOWIN_SKIP_WHEN_SANITIZER_OWNS_FATAL_SIGNALS()                         \
    do {                                                                          \
        if (::tallowin::desktop::testing::kSanitizerOwnsFatalSignals) {           \
            GTEST_SKIP() << "the sanitizer owns the fatal signals in this build"; \
        }                                                                         \
    } while (false)

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tallowin-crash-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so the pattern holds the real path only after this
        // call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

inline std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // text can be read back at once.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<core::PanicRecord> spool_records(const std::filesystem::path& dir) {
    return core::read_panic_records(read_file(dir / core::kSpoolFileName).value_or(""));
}

inline std::optional<core::RunMarker> marker_on_disk(const std::filesystem::path& dir) {
    const auto text = read_file(dir / core::kRunMarkerFileName);
    return text ? core::parse_run_marker_line(*text) : std::nullopt;
}

}  // namespace tallowin::desktop::testing
