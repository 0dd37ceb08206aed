#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

// This test program replaces the process's fsync and rename with versions that record each call
// (fsync by the path its descriptor names) before they pass it on, and that fail the flushes a
// test picks. What the code under test asks of the disk shows in the record, whichever way it
// reaches those calls.
namespace tallowin::desktop::testing {

struct FileCall {
    enum class Kind { Flush, Rename };
    Kind kind;
    std::filesystem::path path;
    // A rename's new path; empty for a flush.
    std::filesystem::path to;

    bool operator==(const FileCall&) const = default;
};

inline void PrintTo(const FileCall& call, std::ostream* out) {
    if (call.kind == FileCall::Kind::Flush) {
        *out << "flush " << call.path;
    } else {
        *out << "rename " << call.path << " to " << call.to;
    }
}

// The calls since the last `forget_file_calls`, in their order, of those whose path lies under
// `root`.
std::vector<FileCall> file_calls_under(const std::filesystem::path& root);
void forget_file_calls();

// From now on the flushes of the paths that `fails` picks fail with EIO; an empty function
// fails none.
void fail_flushes(std::function<bool(const std::filesystem::path&)> fails);

}  // namespace tallowin::desktop::testing
