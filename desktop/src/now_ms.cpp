/*
 * Converts system-clock times to unsigned milliseconds; the sign is tested before the cast, since
 * a negative count would wrap to a huge value.
 */
#include "now_ms.hpp"

namespace tallowin::desktop {

std::uint64_t epoch_ms(std::chrono::system_clock::time_point time) {
    const auto since_epoch = time.time_since_epoch();
    if (since_epoch.count() < 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

std::uint64_t now_ms() {
    return epoch_ms(std::chrono::system_clock::now());
}

}  // namespace tallowin::desktop
