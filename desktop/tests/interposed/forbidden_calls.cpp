#include "forbidden_calls.hpp"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

// The C library's own entry points of its allocator, under the names it exports them by.
// NOLINTBEGIN(bugprone-reserved-identifier): the names are the C library's, not ours.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

std::atomic<bool> forbidden{false};

void end_when_forbidden(int status) {
    if (forbidden.load(std::memory_order_relaxed)) {
        ::_exit(status);
    }
}

using MutexLock = int (*)(pthread_mutex_t*);

// Looked up on first use: a lock may be taken before this file's statics are initialised.
MutexLock next_mutex_lock() {
    static std::atomic<MutexLock> next{nullptr};
    MutexLock found = next.load(std::memory_order_acquire);
    if (found == nullptr) {
        found = reinterpret_cast<MutexLock>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
        next.store(found, std::memory_order_release);
    }
    return found;
}

}  // namespace

namespace tallowin::desktop::testing {

void forbid_allocation_and_locks() {
    forbidden.store(true, std::memory_order_relaxed);
}

}  // namespace tallowin::desktop::testing

extern "C" {

void* malloc(std::size_t size) noexcept {
    end_when_forbidden(tallowin::desktop::testing::kAllocatedStatus);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    end_when_forbidden(tallowin::desktop::testing::kAllocatedStatus);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) noexcept {
    end_when_forbidden(tallowin::desktop::testing::kAllocatedStatus);
    return __libc_realloc(pointer, size);
}

void free(void* pointer) noexcept {
    end_when_forbidden(tallowin::desktop::testing::kAllocatedStatus);
    __libc_free(pointer);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    end_when_forbidden(tallowin::desktop::testing::kLockedStatus);
    return next_mutex_lock()(mutex);
}

}  // extern "C"
