#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

// A keychain in memory for tests. The test chooses how it behaves and may change its mind
// between calls; every call is counted, with the name of the thread that made it.
//
// Threads: every method may be called from any thread. A hung call blocks its thread until
// `release()`; the destructor releases and waits (bounded) for the calls still running, so a
// test that ends with a hung call still outlives it.
namespace tallowin::desktop::fake {

class FakeKeychain final : public platform::Keychain {
  public:
    enum class Mode {
        // Keeps items in a map: find answers the item or no entry, store adds or replaces,
        // remove deletes (a missing item is fine).
        Answers,
        // Holds nothing: find answers no entry, store is accepted and forgotten, remove is fine.
        HasNoEntry,
        // Every call answers kFailureText.
        Fails,
        // Every call throws, as a crashing keychain library would.
        Throws,
        // Every call blocks until `release()`, then answers as Answers does.
        Hangs,
    };

    static constexpr std::string_view kFailureText = "the fake keychain refuses";

    struct Calls {
        std::size_t find = 0;
        std::size_t store = 0;
        std::size_t remove = 0;
        // Calls that have returned (or thrown).
        std::size_t finished = 0;
    };

    FakeKeychain() = default;
    ~FakeKeychain() override;
    FakeKeychain(const FakeKeychain&) = delete;
    FakeKeychain& operator=(const FakeKeychain&) = delete;

    platform::Result<std::optional<std::string>> find(std::string_view service,
                                                      std::string_view account) override;
    platform::Result<> store(std::string_view service, std::string_view account,
                             std::string_view secret) override;
    platform::Result<> remove(std::string_view service, std::string_view account) override;

    void set_mode(Mode mode);
    // Lets every hung call go on as Answers does and ends the hanging: the mode becomes
    // `after`. With Fails, what a process that ended left in the keychain: its hung call
    // completes, and nothing it had queued behind that call ever arrives.
    void release(Mode after = Mode::Answers);

    // The item kept for (service, account) in Answers mode.
    void put(std::string service, std::string account, std::string secret);
    std::optional<std::string> item(std::string_view service, std::string_view account) const;

    Calls calls() const;
    // The names of the threads that made the calls, in call order.
    std::vector<std::string> caller_threads() const;
    // Waits until `count` calls in all have finished; false when `limit` passed first.
    bool wait_until_finished(std::size_t count, std::chrono::milliseconds limit) const;

  private:
    using Key = std::pair<std::string, std::string>;
    enum class Operation { Find, Store, Remove };

    // Counts the call and blocks while hanging; answers the mode the call is to follow.
    Mode enter(Operation operation);
    void leave();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Mode mode_ = Mode::Answers;
    // Counts the releases, so that a call can tell it was hung and released.
    std::size_t releases_ = 0;
    std::map<Key, std::string> items_;
    Calls calls_;
    std::vector<std::string> caller_threads_;
};

}  // namespace tallowin::desktop::fake
