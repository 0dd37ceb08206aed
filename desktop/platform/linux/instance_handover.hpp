#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a later launch hands to the running instance, and the one-line JSON message it travels
// in: {"cwd": "...", "args": ["...", ...]} followed by a line feed. The running instance answers
// kHandoverAck once it has taken the message.
namespace tallowin::desktop::linux_platform {

struct Handover {
    std::string cwd;
    // The launch's arguments, without the program name.
    std::vector<std::string> args;

    bool operator==(const Handover&) const = default;
};

inline constexpr std::string_view kHandoverAck = "ACK\n";
// How long a later launch waits for the acknowledgement, and how long the running instance
// gives a connection to deliver its message.
inline constexpr std::chrono::milliseconds kHandoverDeadline{2000};
// The longest message the running instance reads, line feed included.
inline constexpr std::size_t kMaxHandoverBytes = std::size_t{1024} * 1024;

// The message line, line feed included. Bytes that are not UTF-8 are sent as U+FFFD.
std::string encode_handover(const Handover& handover);

// Reads one message line (without its line feed); nothing when it is not a hand-over.
std::optional<Handover> decode_handover(std::string_view line);

}  // namespace tallowin::desktop::linux_platform
