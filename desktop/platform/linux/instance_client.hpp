#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/instance_dir.hpp"
#include "platform/linux/instance_lock.hpp"

// The later launch's side of the hand-over.
namespace tallowin::desktop::linux_platform {

// How long a launch keeps trying while the instance holding the lock takes no hand-over: one
// still starting listens within moments, one ending lets the lock go once its exit has waited
// for its keychain calls and an update's swap (seconds each at most).
inline constexpr std::chrono::milliseconds kClaimDeadline{20000};

// Why a hand-over did not happen.
struct HandoverError {
    // Nobody took the message: nothing listens at the socket (the instance is starting or
    // ending), or the instance closed the connection without taking it (it is ending).
    bool untaken = false;
    std::string text;
};

// Connects to the running instance's socket once, sends `message` and waits for the
// acknowledgement, all within `deadline`.
std::expected<void, HandoverError> hand_over(const std::filesystem::path& socket,
                                             std::string_view message,
                                             std::chrono::milliseconds deadline);

// Why a launch neither became the running instance nor handed itself over.
struct ClaimError {
    enum class Kind {
        // The lock file cannot be used: there is no single instance to claim.
        Unavailable,
        // The instance holding the lock did not take the hand-over within the deadline.
        NotTaken,
    };
    Kind kind;
    std::string text;
};

// Settles this launch: the lock when it is the running instance, or becomes it because the
// instance that held the lock ended first; nothing once that instance took `message`. While
// the instance holding the lock takes no hand-over (it is starting or ending), tries again
// until `deadline`, so that a launch during another's start or end is never lost.
std::expected<std::optional<InstanceLock>, ClaimError> claim_or_hand_over(
    const InstancePaths& paths, std::string_view message, std::chrono::milliseconds deadline);

}  // namespace tallowin::desktop::linux_platform
