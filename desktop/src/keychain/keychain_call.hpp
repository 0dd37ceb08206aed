#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.hpp"

// Keychain operations, awaited for a bounded time and carried out one account's at a time in
// the order they were asked. The keychain may prompt or hang forever; the caller must not, and
// an operation that outlives its caller's wait must not overtake the ones asked after it (a
// sign-out's delete behind a hanging store runs after that store).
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

// The queues of keychain operations per account. While an account has operations waiting, one
// detached thread named "blocking-call" runs them in order and ends when none is left; it owns
// the operations and everything they captured, and outlives the queue when it must.
//
// Threads: every method may be called from any thread but the main thread; `call` blocks.
class KeychainQueue {
  public:
    KeychainQueue();

    // Queues `operation` behind the account's earlier operations and waits for its answer until
    // the monotonic time right after it was queued plus `timeout` (without a deadline when that
    // sum does not fit the clock). One that answers after the deadline still takes effect, in
    // its turn, with its answer dropped.
    std::expected<KeychainAnswer, KeychainFailure> call(const std::string& account,
                                                        std::chrono::milliseconds timeout,
                                                        std::function<KeychainAnswer()> operation);

    // Queues `operation` behind the account's earlier operations without waiting for it; its
    // answer to come, or nothing when the account's thread could not be started.
    std::optional<std::future<KeychainAnswer>> start(const std::string& account,
                                                     std::function<KeychainAnswer()> operation);

    // Waits for a started operation's answer until the monotonic time now plus `timeout`
    // (without a deadline when that sum does not fit the clock).
    static std::expected<KeychainAnswer, KeychainFailure> await(std::future<KeychainAnswer>& answer,
                                                                std::chrono::milliseconds timeout);

    // Waits up to `limit` until no account has an operation left; true when none has.
    // `on_wait` is told, under the queue's lock, when operations are left just before the wait
    // begins: a seam through which a test acts while the wait is under way. It must not call
    // back into the queue.
    bool wait_until_idle(std::chrono::milliseconds limit,
                         const std::function<void()>& on_wait = {});

  private:
    struct Lanes;
    std::shared_ptr<Lanes> lanes_;
};

}  // namespace tallowin::desktop
