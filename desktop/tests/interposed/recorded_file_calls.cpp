/*
 * Defines `fsync` and `rename` in the test program itself, so calls resolve here first and then go
 * on to the next definition found by `dlsym`. One shared record, guarded by its mutex, holds the
 * calls and the rule for failing flushes; the functions for tests read or reset it.
 */
#include "recorded_file_calls.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace {

using tallowin::desktop::testing::FileCall;

struct Record {
    std::mutex mutex;
    std::vector<FileCall> calls;
    std::function<bool(const std::filesystem::path&)> fails;
};

// Built on first use, so a call made during another file's static initialisation finds it ready.
Record& record() {
    static Record instance;
    return instance;
}

// The C library's own function of that name.
template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Compares whole path components: /tmp/a holds /tmp/a and /tmp/a/b, but not /tmp/ab.
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root) {
    const auto [root_end, path_end] =
        std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return root_end == root.end();
}

}  // namespace

namespace tallowin::desktop::testing {

std::vector<FileCall> file_calls_under(const std::filesystem::path& root) {
    Record& r = record();
    const std::lock_guard lock(r.mutex);
    std::vector<FileCall> under;
    for (const FileCall& call : r.calls) {
        if (lies_under(call.path, root)) {
            under.push_back(call);
        }
    }
    return under;
}

void forget_file_calls() {
    Record& r = record();
    const std::lock_guard lock(r.mutex);
    r.calls.clear();
}

void fail_flushes(std::function<bool(const std::filesystem::path&)> fails) {
    Record& r = record();
    const std::lock_guard lock(r.mutex);
    r.fails = std::move(fails);
}

}  // namespace tallowin::desktop::testing

extern "C" {

int fsync(int fd) {
    std::error_code error;
    const std::filesystem::path path =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    {
        Record& r = record();
        const std::lock_guard lock(r.mutex);
        r.calls.push_back({FileCall::Kind::Flush, path, {}});
        // `fails` runs with the mutex held, so it must not flush, rename or use the record itself,
        // or it would deadlock. A flush it picks is recorded but never passed on.
        if (r.fails && r.fails(path)) {
            errno = EIO;
            return -1;
        }
    }
    // Reached after the lock is released, so a slow flush does not hold up other threads' calls.
    static const auto next_fsync = next<int (*)(int)>("fsync");
    return next_fsync(fd);
}

int rename(const char* from, const char* to) noexcept {
    {
        Record& r = record();
        const std::lock_guard lock(r.mutex);
        // Recorded as the caller spelled the paths and before the outcome is known, so a rename
        // that then fails is listed too.
        r.calls.push_back({FileCall::Kind::Rename, from, to});
    }
    static const auto next_rename = next<int (*)(const char*, const char*)>("rename");
    return next_rename(from, to);
}
}
