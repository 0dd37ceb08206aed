#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

// Between an installation's swap and the end of the process. A process that ends while a swap
// runs may leave no application directory at all, so once the process's end begins no swap
// begins any more, and the end waits (bounded) for one that has begun.
//
// Threads: every method may be called from any thread.
namespace tallowin::desktop::updater {

class SwapGate {
  public:
    // A swap under way; it ends when this goes.
    class Swap {
      public:
        explicit Swap(SwapGate& gate) : gate_(&gate) {}
        Swap(Swap&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
        Swap(const Swap&) = delete;
        Swap& operator=(const Swap&) = delete;
        Swap& operator=(Swap&&) = delete;
        ~Swap();

      private:
        SwapGate* gate_;
    };

    // A swap may begin: nothing once the gate is closed.
    std::optional<Swap> begin();
    // No swap begins from now on; waits up to `limit` for the one under way. True when none is
    // under way any more.
    bool close(std::chrono::milliseconds limit);
    bool closed() const;

  private:
    void end();

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool closed_ = false;
    bool swapping_ = false;
};

}  // namespace tallowin::desktop::updater
