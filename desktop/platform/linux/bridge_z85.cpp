/*
 * Packs each group of four bytes into a 32-bit number and writes it as five base-85 letters, first
 * byte most significant.
 */
#include "platform/linux/bridge_z85.hpp"

#include <string_view>

namespace tallowin::desktop::linux_platform {

namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
constexpr std::size_t kFrame = 4;
constexpr std::size_t kLetters = 5;

}  // namespace

platform::Result<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    // A partial group is refused, not padded; empty input gives an empty string.
    if (bytes.size() % kFrame != 0) {
        return std::unexpected(platform::Error{"z85 encodes whole groups of four bytes"});
    }
    std::string text;
    text.reserve(bytes.size() / kFrame * kLetters);
    for (std::size_t at = 0; at < bytes.size(); at += kFrame) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < kFrame; ++i) {
            value = value << 8 | bytes[at + i];
        }
        char group[kLetters];
        // Remainders come out lowest digit first, so the group fills from its end: bytes 0, 0, 0,
        // 86 give "00011".
        for (std::size_t i = kLetters; i-- > 0;) {
            group[i] = kAlphabet[value % 85];
            value /= 85;
        }
        text.append(group, kLetters);
    }
    return text;
}

}  // namespace tallowin::desktop::linux_platform
