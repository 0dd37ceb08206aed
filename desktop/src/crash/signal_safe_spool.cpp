/*
 * Appends a finished line to the spool in two stages, split by what a signal handler may do.
 * Preparation allocates the path strings early; the append only reads them, makes the directories,
 * opens the locked spool, checks its size, ends an unfinished last line and writes. Failures are
 * answered as views of static text, so reporting them allocates nothing.
 */
#include "signal_safe_spool.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "tallowin/core/crash_files.hpp"

namespace tallowin::desktop {

namespace {

constexpr std::string_view kWriteZero = "failed to write whole buffer";
constexpr mode_t kDirectoryMode = 0777;

std::string_view error_text(int error) {
    // Gives the untranslated, static description, or null for an unknown number; strerror could
    // allocate or consult the locale.
    const char* text = ::strerrordesc_np(error);
    return text != nullptr ? std::string_view(text) : std::string_view("unknown error");
}

struct WriteOutcome {
    std::size_t written = 0;
    std::optional<std::string_view> failure;
};

// Writes every byte, retrying interrupted calls; a call that accepts nothing is a failure.
WriteOutcome write_all(int fd, std::string_view bytes) {
    WriteOutcome outcome;
    while (outcome.written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            outcome.failure = n < 0 ? error_text(errno) : kWriteZero;
            return outcome;
        }
        outcome.written += static_cast<std::size_t>(n);
    }
    return outcome;
}

bool ends_inside_a_line(int fd, off_t size) {
    char last = '\n';
    // An empty file has no last byte to read, and a failed read counts as a finished line.
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

}  // namespace

SignalSafeSpool prepare_signal_safe_spool(const std::filesystem::path& crash_dir) {
    SignalSafeSpool spool;
    spool.spool_path = (crash_dir / core::kSpoolFileName).string();
    std::filesystem::path current;
    // For "/a/b" this lists "/", "/a" and "/a/b"; the order matters because mkdir creates one
    // level at a time.
    for (const std::filesystem::path& piece : crash_dir) {
        current /= piece;
        spool.directories.push_back(current.string());
    }
    return spool;
}

std::optional<std::string_view> append_line_signal_safe(const SignalSafeSpool& spool,
                                                        std::string_view line) {
    for (const std::string& directory : spool.directories) {
        // An existing directory fails here harmlessly; a real obstacle fails the open below.
        ::mkdir(directory.c_str(), kDirectoryMode);
    }
    const int fd = core::open_locked_spool(spool.spool_path.c_str());
    if (fd < 0) {
        return error_text(errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Taken before close, which may overwrite errno.
        const std::string_view failure = error_text(errno);
        ::close(fd);
        return failure;
    }
    // A full spool drops the line and answers nothing, just as a success does. The size is checked
    // before writing, so the last accepted line may pass the cap.
    if (static_cast<std::uintmax_t>(status.st_size) >= core::kSpoolCapBytes) {
        ::close(fd);
        return std::nullopt;
    }
    WriteOutcome outcome;
    if (ends_inside_a_line(fd, status.st_size)) {
        outcome = write_all(fd, "\n");
    }
    if (!outcome.failure) {
        outcome = write_all(fd, line);
        // Here written counts bytes of the line alone; if none arrived, the file still ends at a
        // line boundary and needs no line feed.
        if (outcome.failure && outcome.written > 0) {
            // Best effort: end the damaged line so the next record starts on its own line.
            write_all(fd, "\n");
        }
    }
    ::close(fd);
    return outcome.failure;
}

}  // namespace tallowin::desktop
