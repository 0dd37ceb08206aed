#include "secret_store.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <utility>

#include "tallowin/core/utf8.hpp"

namespace tallowin::desktop {

namespace {

using Memory = std::map<std::string, std::string>;

bool keychain_is_down(const SecretStore& store) {
    return store.keychain_down.load(std::memory_order_acquire);
}

void mark_keychain_down(SecretStore& store) {
    store.keychain_down.store(true, std::memory_order_release);
}

// The keychain's answer when it gave a successful one; nothing after a keychain error or a
// failure of the call, whose details go no further.
std::optional<std::optional<std::string>> answered(
    const std::expected<KeychainAnswer, KeychainFailure>& call) {
    if (!call || !*call) {
        return std::nullopt;
    }
    return **call;
}

KeychainAnswer no_secret(platform::Result<> done) {
    if (!done) {
        return std::unexpected(std::move(done.error()));
    }
    return std::nullopt;
}

// A removal or store that the keychain took settles the sign-outs asked before it.
KeychainAnswer settling(KeychainAnswer answer, PendingSignOuts& sign_outs,
                        const std::string& account, std::uint64_t generation) {
    if (answer) {
        sign_outs.settle(account, generation);
    }
    return answer;
}

// A read of the account's secret. While a sign-out of the account is still to be carried out,
// the keychain's item is the session signed out of: the read removes it and finds nothing.
std::function<KeychainAnswer()> find_operation(const SecretStore& store,
                                               platform::Keychain& keychain,
                                               const std::string& account) {
    return [&keychain, service = store.service, account, sign_outs = store.sign_outs,
            generation = store.sign_outs->generation()]() -> KeychainAnswer {
        if (!sign_outs->contains(account)) {
            return keychain.find(service, account);
        }
        return settling(no_secret(keychain.remove(service, account)), *sign_outs, account,
                        generation);
    };
}

std::optional<std::future<KeychainAnswer>> take_early_read(SecretStore& store) {
    return store.early_read.with(
        [](std::optional<std::future<KeychainAnswer>>& early) { return std::exchange(early, {}); });
}

// The keychain's answer to a read: the early read's when it answered, otherwise a read of its
// own. An early read still unanswered at the deadline means a hanging keychain.
std::optional<std::optional<std::string>> read_keychain(SecretStore& store,
                                                        platform::Keychain& keychain,
                                                        const std::string& account) {
    if (std::optional<std::future<KeychainAnswer>> early = take_early_read(store)) {
        const auto call = KeychainQueue::await(*early, store.timeout);
        if (!call && call.error() == KeychainFailure::TimedOut) {
            return std::nullopt;
        }
        if (auto read = answered(call)) {
            return read;
        }
    }
    return answered(store.keychain_queue.call(account, store.timeout,
                                              find_operation(store, keychain, account)));
}

// A store or removal in the account's queue. While the keychain is trusted it is to be awaited;
// once it is down it is queued without a wait, so that whatever the keychain's state the item
// ends as the newest request left it.
QueuedKeychainWrite queue_write(SecretStore& store, const std::string& account,
                                std::function<KeychainAnswer()> write) {
    const bool awaited = !keychain_is_down(store);
    return QueuedKeychainWrite{
        .answer = store.keychain_queue.start(account, std::move(write)),
        .awaited = awaited,
        .queued_at = std::chrono::steady_clock::now(),
    };
}

}  // namespace

std::string_view secret_error_text(SecretError error) {
    switch (error) {
        case SecretError::Empty:
            return "secret: empty";
        case SecretError::TooLong:
            return "secret: too long";
    }
    std::unreachable();
}

void start_early_read(SecretStore& store, platform::Keychain& keychain,
                      const std::string& account) {
    std::optional<std::future<KeychainAnswer>> early =
        store.keychain_queue.start(account, find_operation(store, keychain, account));
    store.early_read.with(
        [&early](std::optional<std::future<KeychainAnswer>>& slot) { slot = std::move(early); });
}

std::optional<std::string> keychain_get_task(SecretStore& store, platform::Keychain& keychain,
                                             const std::string& account) {
    if (!keychain_is_down(store)) {
        const auto read = read_keychain(store, keychain, account);
        if (read) {
            const std::optional<std::string>& secret = *read;
            if (!secret || core::is_valid_utf8(*secret)) {
                return secret;
            }
        }
        mark_keychain_down(store);
    }
    return store.memory.with([&account](const Memory& memory) -> std::optional<std::string> {
        const auto found = memory.find(account);
        if (found == memory.end()) {
            return std::nullopt;
        }
        return found->second;
    });
}

std::expected<QueuedKeychainWrite, SecretError> keychain_set_task(SecretStore& store,
                                                                  platform::Keychain& keychain,
                                                                  const std::string& account,
                                                                  std::string value) {
    if (value.empty()) {
        return std::unexpected(SecretError::Empty);
    }
    if (value.size() > kMaxSecretBytes) {
        return std::unexpected(SecretError::TooLong);
    }
    take_early_read(store);
    store.memory.with(
        [&account, &value](Memory& memory) { memory.insert_or_assign(account, value); });
    auto write = [&keychain, service = store.service, account, value = std::move(value),
                  sign_outs = store.sign_outs, generation = store.sign_outs->generation()] {
        return settling(no_secret(keychain.store(service, account, value)), *sign_outs, account,
                        generation);
    };
    return queue_write(store, account, std::move(write));
}

QueuedKeychainWrite keychain_delete_task(SecretStore& store, platform::Keychain& keychain,
                                         const std::string& account) {
    take_early_read(store);
    store.memory.with([&account](Memory& memory) { memory.erase(account); });
    const std::uint64_t generation = store.sign_outs->add(account);
    auto removal = [&keychain, service = store.service, account, sign_outs = store.sign_outs,
                    generation] {
        return settling(no_secret(keychain.remove(service, account)), *sign_outs, account,
                        generation);
    };
    return queue_write(store, account, std::move(removal));
}

void await_keychain_write(SecretStore& store, QueuedKeychainWrite& write) {
    if (!write.awaited) {
        return;
    }
    if (!write.answer) {
        mark_keychain_down(store);
        return;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - write.queued_at);
    const std::chrono::milliseconds left =
        std::max(store.timeout - waited, std::chrono::milliseconds{0});
    if (!answered(KeychainQueue::await(*write.answer, left))) {
        mark_keychain_down(store);
    }
}

bool await_keychain_operations(SecretStore& store) {
    return store.keychain_queue.wait_until_idle(store.exit_wait, store.on_exit_wait);
}

}  // namespace tallowin::desktop
