#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.hpp"

// One keychain operation on a thread of its own, awaited for a bounded time. The keychain may
// prompt or hang forever; the caller must not.
namespace tallowin::desktop {

// What the keychain answered: success (for a read, the secret, or nothing when there is no
// item) or an error of the keychain.
using KeychainAnswer = platform::Result<std::optional<std::string>>;

// Why a keychain call produced no answer.
enum class KeychainFailure {
    // No answer within the timeout.
    TimedOut,
    // The operation threw, or its thread ended without answering.
    Panicked,
    // The thread could not be started.
    Unavailable,
};

// Starts a new detached thread named "blocking-call" that runs `operation` once, and waits for
// its answer until the monotonic time right after the start plus `timeout` (without a deadline
// when that sum does not fit the clock). The thread owns `operation` and everything it
// captured; it is never joined, and one that answers after the deadline finishes on its own
// with its answer dropped. Threads: any thread but the main thread; it blocks.
std::expected<KeychainAnswer, KeychainFailure> keychain_call(
    std::chrono::milliseconds timeout, std::function<KeychainAnswer()> operation);

}  // namespace tallowin::desktop
