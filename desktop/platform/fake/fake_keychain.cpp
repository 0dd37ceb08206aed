/*
 * Stands in for the system keychain with an in-memory map whose behaviour a test can switch. Each
 * operation passes through enter, which records the call and may block or throw, then does its
 * work according to the returned mode, and ends in leave. One mutex guards the mode, counters and
 * items, and one condition variable announces changes to both blocked calls and waiting tests.
 */
#include "fake_keychain.hpp"

#include <pthread.h>

#include <array>
#include <stdexcept>

namespace tallowin::desktop::fake {

namespace {

constexpr std::chrono::seconds kDestructionWait{5};

// On Linux a thread name takes at most 16 bytes with its terminating null, so the buffer holds any
// name. If the lookup fails, the recorded name is empty.
std::string current_thread_name() {
    std::array<char, 16> name{};
    if (::pthread_getname_np(::pthread_self(), name.data(), name.size()) != 0) {
        return {};
    }
    return name.data();
}

platform::Error refusal() {
    return platform::Error{std::string(FakeKeychain::kFailureText)};
}

}  // namespace

// Frees hanging calls first, then waits until as many calls have finished as were started, because
// they still use the members. The wait is bounded, so a stuck call delays destruction by five
// seconds at most.
FakeKeychain::~FakeKeychain() {
    release();
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kDestructionWait, [this] {
        return calls_.finished == calls_.find + calls_.store + calls_.remove;
    });
}

// Counts the call and its thread before blocking, so a test can observe a call that is still
// hanging.
FakeKeychain::Mode FakeKeychain::enter(Operation operation) {
    std::unique_lock lock(mutex_);
    switch (operation) {
        case Operation::Find:
            ++calls_.find;
            break;
        case Operation::Store:
            ++calls_.store;
            break;
        case Operation::Remove:
            ++calls_.remove;
            break;
    }
    caller_threads_.push_back(current_thread_name());
    changed_.notify_all();
    const std::size_t releases_before = releases_;
    changed_.wait(lock, [this] { return mode_ != Mode::Hangs; });
    // A call that was hanging when release ran answers normally, whatever mode release left for
    // later calls. After release(Mode::Fails), for instance, the blocked call succeeds and the
    // next one fails. Ending the hang through set_mode gives the blocked call the new mode
    // instead.
    if (releases_ != releases_before) {
        return Mode::Answers;
    }
    if (mode_ == Mode::Throws) {
        // The exception skips the caller's leave, so the call has to be counted as finished here.
        ++calls_.finished;
        changed_.notify_all();
        throw std::runtime_error("the fake keychain crashed");
    }
    return mode_;
}

void FakeKeychain::leave() {
    std::lock_guard lock(mutex_);
    ++calls_.finished;
    changed_.notify_all();
}

platform::Result<std::optional<std::string>> FakeKeychain::find(std::string_view service,
                                                                std::string_view account) {
    const Mode mode = enter(Operation::Find);
    platform::Result<std::optional<std::string>> answer = std::nullopt;
    if (mode == Mode::Fails) {
        answer = std::unexpected(refusal());
    } else if (mode == Mode::Answers) {
        // item locks the mutex itself, which works because enter has released it by now.
        answer = item(service, account);
    }
    leave();
    return answer;
}

platform::Result<> FakeKeychain::store(std::string_view service, std::string_view account,
                                       std::string_view secret) {
    const Mode mode = enter(Operation::Store);
    platform::Result<> answer;
    if (mode == Mode::Fails) {
        answer = std::unexpected(refusal());
    } else if (mode == Mode::Answers) {
        put(std::string(service), std::string(account), std::string(secret));
    }
    leave();
    return answer;
}

platform::Result<> FakeKeychain::remove(std::string_view service, std::string_view account) {
    const Mode mode = enter(Operation::Remove);
    platform::Result<> answer;
    if (mode == Mode::Fails) {
        answer = std::unexpected(refusal());
    } else if (mode == Mode::Answers) {
        std::lock_guard lock(mutex_);
        // Removing an absent item is also a success.
        items_.erase(Key(service, account));
    }
    leave();
    return answer;
}

void FakeKeychain::set_mode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    changed_.notify_all();
}

void FakeKeychain::release(Mode after) {
    std::lock_guard lock(mutex_);
    // Counted even when nothing hangs, but the mode is replaced only if it is Hangs, so a failure
    // mode set earlier stays in force.
    ++releases_;
    if (mode_ == Mode::Hangs) {
        mode_ = after;
    }
    changed_.notify_all();
}

void FakeKeychain::put(std::string service, std::string account, std::string secret) {
    std::lock_guard lock(mutex_);
    items_.insert_or_assign(Key(std::move(service), std::move(account)), std::move(secret));
}

std::optional<std::string> FakeKeychain::item(std::string_view service,
                                              std::string_view account) const {
    std::lock_guard lock(mutex_);
    const auto found = items_.find(Key(service, account));
    if (found == items_.end()) {
        return std::nullopt;
    }
    return found->second;
}

FakeKeychain::Calls FakeKeychain::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeKeychain::caller_threads() const {
    std::lock_guard lock(mutex_);
    return caller_threads_;
}

// The count is the total since construction, including calls that threw, not the number finishing
// during this wait. Returns false if the limit passes first.
bool FakeKeychain::wait_until_finished(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this, count] { return calls_.finished >= count; });
}

}  // namespace tallowin::desktop::fake
