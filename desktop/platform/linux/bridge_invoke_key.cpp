#include "platform/linux/bridge_invoke_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

#include "platform/linux/bridge_z85.hpp"

namespace tallowin::desktop::linux_platform {

platform::Result<InvokeKey> InvokeKey::generate() {
    std::array<std::uint8_t, kBytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(platform::Error{std::string("no random invoke key: ") +
                                                   std::generic_category().message(errno)});
        }
        filled += static_cast<std::size_t>(got);
    }
    return from_bytes(bytes);
}

InvokeKey InvokeKey::from_bytes(const std::array<std::uint8_t, kBytes>& bytes) {
    // Sixteen bytes are four whole groups, so the encoding cannot fail.
    return InvokeKey(*z85_encode(bytes));
}

bool InvokeKey::matches(std::string_view candidate) const {
    // The length is no secret (always 20); the characters are compared all the way through.
    if (candidate.size() != text_.size()) {
        return false;
    }
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        difference = static_cast<unsigned char>(difference | (candidate[i] ^ text_[i]));
    }
    return difference == 0;
}

}  // namespace tallowin::desktop::linux_platform
