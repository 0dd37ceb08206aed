#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"
#include "state.hpp"

// What the secret commands do with the SecretStore: the keychain is the primary home of a
// session secret, the store's memory map a copy of every secret set in this run. The first
// keychain call that fails, errs or hangs past `SecretStore.timeout` marks the keychain down
// for the rest of the run; from then on the memory map alone answers reads, and writes and
// deletes still go to the keychain, queued behind the account's earlier operations without a
// wait, so that the item ends as the last request left it: a sign-out, or a newer session,
// after a store that hung or failed still reaches the keychain, or the next launch would
// restore the session signed out of. A sign-out is also recorded (PendingSignOuts) until the
// keychain carries it out, so that it holds when the process ends first: every read of the
// account carries out a recorded sign-out before it looks. Nothing of a failure is logged or
// returned here (give_keychain_notice tells of it).
//
// Threads: the reads and awaits run on a thread of the runtime's blocking pool and block for at
// most about `SecretStore.timeout`; they may run concurrently. Queueing a write does not wait
// for the keychain, so the caller can place writes in the order it was asked them. The memory
// map's lock is held only for one lookup, insert or removal, never across a keychain call.
namespace tallowin::desktop {

inline constexpr std::size_t kMaxSecretBytes = 4096;

// Why `keychain_set_task` refused a value.
enum class SecretError {
    // The value has 0 bytes.
    Empty,
    // The value has more than kMaxSecretBytes bytes.
    TooLong,
};

// "secret: empty" or "secret: too long".
std::string_view secret_error_text(SecretError error);

// Begins reading `account`'s secret in the account's queue without waiting for it, so that the
// first `keychain_get_task` finds the answer there (process start, long before the page asks).
// A write or delete before that read makes it stale and drops it.
void start_early_read(SecretStore& store, platform::Keychain& keychain, const std::string& account);

// The keychain's secret for `account` when the keychain answers (nothing when it has no item;
// the memory map is then not consulted); otherwise, once the keychain is down, a copy of the
// memory map's secret, or nothing. A keychain secret is never copied into memory, and one that
// is not valid UTF-8 counts as a keychain error. The early read's answer, when one is waiting,
// stands for the keychain's, awaited for `SecretStore.timeout`; an early read that failed or
// erred (the keychain may not have been up yet) is followed by a read of its own.
std::optional<std::string> keychain_get_task(SecretStore& store, platform::Keychain& keychain,
                                             const std::string& account);

// A store or removal placed in its account's keychain queue, which fixes its order against
// the requests before and after it; awaiting it is a step of its own.
struct QueuedKeychainWrite {
    // The keychain's answer to come; nothing when the queue's thread could not be started.
    std::optional<std::future<KeychainAnswer>> answer;
    // False when the keychain was down already: the write is not waited for.
    bool awaited = false;
    std::chrono::steady_clock::time_point queued_at{};
};

// Refuses an empty or too long value without touching anything. Otherwise stores the value in
// memory under `account` and queues its store in the keychain.
std::expected<QueuedKeychainWrite, SecretError> keychain_set_task(SecretStore& store,
                                                                  platform::Keychain& keychain,
                                                                  const std::string& account,
                                                                  std::string value);

// Removes the account's secret from memory, records the sign-out, and queues the removal of its
// keychain item (a missing item is fine).
QueuedKeychainWrite keychain_delete_task(SecretStore& store, platform::Keychain& keychain,
                                         const std::string& account);

// Waits for a queued write, unless the keychain was down when it was queued, until
// `SecretStore.timeout` after it was queued; a failure marks the keychain down.
void await_keychain_write(SecretStore& store, QueuedKeychainWrite& write);

// A clean end of the process: waits up to `SecretStore.exit_wait` for the keychain operations
// still queued, which would be lost with the process, telling `SecretStore.on_exit_wait` when
// it must wait. True when none is left. Any thread.
bool await_keychain_operations(SecretStore& store);

}  // namespace tallowin::desktop
