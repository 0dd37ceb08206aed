/*
 * Runs a possibly endless operation on a detached thread and returns its result through a promise
 * and future pair. `keychain_call` keeps the future, moves the promise and the operation into the
 * thread, then waits until the deadline. The pair's shared state lives until both sides have let
 * go of it, so the caller can leave first while the thread still runs.
 */
#include "keychain_call.hpp"

#include <pthread.h>

#include <future>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "alternate_signal_stack.hpp"

namespace tallowin::desktop {

namespace {

constexpr const char* kThreadName = "blocking-call";

void run_keychain_thread(std::promise<KeychainAnswer> answer,
                         std::function<KeychainAnswer()> operation) {
    ::pthread_setname_np(::pthread_self(), kThreadName);
    // A named local, so it lasts until the operation has ended and its answer is stored.
    const auto signal_stack = AlternateSignalStack::for_this_thread();
    try {
        answer.set_value(operation());
    } catch (...) {
        // An exception leaving a thread's function would end the process; stored here, it is
        // rethrown by `get()` in the caller.
        answer.set_exception(std::current_exception());
    }
}

// The monotonic deadline `timeout` after `start`, or nothing when it lies beyond the clock.
std::optional<std::chrono::steady_clock::time_point> deadline_after(
    std::chrono::steady_clock::time_point start, std::chrono::milliseconds timeout) {
    // Compared before adding, since a huge timeout such as `milliseconds::max()` would overflow
    // the sum. The cast rounds down, so an accepted timeout still fits.
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::time_point::max() - start);
    if (timeout > room) {
        return std::nullopt;
    }
    return start + timeout;
}

}  // namespace

std::expected<KeychainAnswer, KeychainFailure> keychain_call(
    std::chrono::milliseconds timeout, std::function<KeychainAnswer()> operation) {
    std::promise<KeychainAnswer> answer;
    std::future<KeychainAnswer> awaited = answer.get_future();
    try {
        std::thread(run_keychain_thread, std::move(answer), std::move(operation)).detach();
    } catch (const std::system_error&) {
        return std::unexpected(KeychainFailure::Unavailable);
    }
    const auto deadline = deadline_after(std::chrono::steady_clock::now(), timeout);
    if (deadline) {
        // A future made from a promise does not block in its destructor, unlike one from
        // `std::async`, so this return is immediate.
        if (awaited.wait_until(*deadline) != std::future_status::ready) {
            return std::unexpected(KeychainFailure::TimedOut);
        }
    }
    try {
        return awaited.get();
    } catch (...) {
        // The operation's exception, or the broken promise of a thread that never answered.
        return std::unexpected(KeychainFailure::Panicked);
    }
}

}  // namespace tallowin::desktop
