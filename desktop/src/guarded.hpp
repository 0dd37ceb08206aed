#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// Small synchronisation cells for the shell state.
namespace tallowin::desktop {

// A value behind its own mutex. `with` holds the lock only for the call of `f`, so a caller
// cannot keep it across a call into the platform by accident.
template <typename T>
class Guarded {
  public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    template <typename F>
    decltype(auto) with(F&& f) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(value_);
    }

    template <typename F>
    decltype(auto) with(F&& f) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(value_);
    }

  private:
    mutable std::mutex mutex_;
    T value_{};
};

// A value that goes from unset to set once; later attempts leave the first value.
template <typename T>
class SetOnce {
  public:
    // True when this call set the value.
    bool set(T value) {
        std::lock_guard lock(mutex_);
        if (value_) {
            return false;
        }
        value_ = std::move(value);
        return true;
    }

    std::optional<T> get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

  private:
    mutable std::mutex mutex_;
    std::optional<T> value_;
};

// Told when a lock is held elsewhere, just before waiting for it: a seam through which a test
// acts while one thread is held up by another.
using LockWait = std::function<void()>;

// Takes `mutex`; when another thread holds it, tells `on_wait` first.
inline std::unique_lock<std::mutex> lock_noting_wait(std::mutex& mutex, const LockWait& on_wait) {
    std::unique_lock lock(mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        if (on_wait) {
            on_wait();
        }
        lock.lock();
    }
    return lock;
}

}  // namespace tallowin::desktop
