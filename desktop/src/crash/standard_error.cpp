/*
 * Writes text to standard error until none is left, retrying calls interrupted by a signal and
 * giving up quietly on any other failure.
 */
#include "standard_error.hpp"

#include <unistd.h>

#include <cerrno>

namespace tallowin::desktop {

void write_standard_error(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tallowin::desktop
