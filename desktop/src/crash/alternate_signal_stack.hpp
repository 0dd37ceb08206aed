#pragma once

#include <cstddef>
#include <memory>

namespace tallowin::desktop {

// An alternate signal stack for one thread, so that the fatal-signal handler still has a stack
// to run on when the thread's own stack has overflowed. Threads: made and destroyed on the
// thread it serves.
class AlternateSignalStack {
  public:
    // Gives the calling thread an alternate signal stack; nothing when the thread already has
    // one (which is left in place) or when the stack cannot be set.
    static std::unique_ptr<AlternateSignalStack> for_this_thread();

    // Turns the stack off when it is still the thread's alternate stack.
    ~AlternateSignalStack();

    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

  private:
    explicit AlternateSignalStack(std::unique_ptr<std::byte[]> memory);

    std::unique_ptr<std::byte[]> memory_;
};

}  // namespace tallowin::desktop
