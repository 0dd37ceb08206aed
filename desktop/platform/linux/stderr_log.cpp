#include "platform/linux/stderr_log.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace tallowin::desktop::linux_platform {

void StderrLog::line(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 12);
    out.append("[tallowin] ").append(text).push_back('\n');
    std::lock_guard lock(mutex_);
    std::string_view rest = out;
    // A pipe takes a short line whole; only a long line, or a full pipe, can need a second write.
    while (!rest.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace tallowin::desktop::linux_platform
