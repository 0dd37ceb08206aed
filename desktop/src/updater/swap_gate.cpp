/*
 * One mutex guards both flags, so a begin racing with close is either refused or waited for.
 */
#include "updater/swap_gate.hpp"

namespace tallowin::desktop::updater {

// A moved-from Swap holds null, so only the last holder ends the swap.
SwapGate::Swap::~Swap() {
    if (gate_ != nullptr) {
        gate_->end();
    }
}

std::optional<SwapGate::Swap> SwapGate::begin() {
    const std::lock_guard lock(mutex_);
    if (closed_) {
        return std::nullopt;
    }
    swapping_ = true;
    return std::optional<Swap>(std::in_place, *this);
}

bool SwapGate::close(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    closed_ = true;
    // Waiting releases the mutex, which lets end clear the flag. A time-out leaves the gate
    // closed.
    return ended_.wait_for(lock, limit, [this] { return !swapping_; });
}

bool SwapGate::closed() const {
    const std::lock_guard lock(mutex_);
    return closed_;
}

void SwapGate::end() {
    {
        const std::lock_guard lock(mutex_);
        swapping_ = false;
    }
    ended_.notify_all();
}

}  // namespace tallowin::desktop::updater
