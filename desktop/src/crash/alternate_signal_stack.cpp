#include "alternate_signal_stack.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace tallowin::desktop {

namespace {

// Enough for the fatal-signal handler: its line buffer, the frame addresses and the unwinder.
constexpr std::size_t kMinimumStackBytes = std::size_t{64} * 1024;

std::size_t stack_bytes() {
    const long system_size = ::sysconf(_SC_SIGSTKSZ);
    return system_size > 0 ? std::max(kMinimumStackBytes, static_cast<std::size_t>(system_size))
                           : kMinimumStackBytes;
}

}  // namespace

std::unique_ptr<AlternateSignalStack> AlternateSignalStack::for_this_thread() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) {
        return nullptr;
    }
    const std::size_t size = stack_bytes();
    auto memory = std::make_unique<std::byte[]>(size);
    stack_t wanted{};
    wanted.ss_sp = memory.get();
    wanted.ss_size = size;
    if (::sigaltstack(&wanted, nullptr) != 0) {
        return nullptr;
    }
    return std::unique_ptr<AlternateSignalStack>(new AlternateSignalStack(std::move(memory)));
}

AlternateSignalStack::AlternateSignalStack(std::unique_ptr<std::byte[]> memory)
    : memory_(std::move(memory)) {}

AlternateSignalStack::~AlternateSignalStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory_.get() &&
        (current.ss_flags & SS_ONSTACK) == 0) {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
}

}  // namespace tallowin::desktop
