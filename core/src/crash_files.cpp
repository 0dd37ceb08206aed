/*
 * Appends panic records as lines to a spool file, and replaces or removes a run marker file in a
 * given directory. An append creates the directory, opens the spool, waits for an exclusive lock,
 * compares the size with the cap and writes the line; closing the descriptor gives up the lock.
 * The marker takes no lock and relies on a rename instead. A failed append comes back as an error
 * code, while the marker functions drop their errors.
 */
#include "tallowin/core/crash_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

namespace tallowin::core {

namespace {

// The largest byte count handed to one write call.
constexpr std::size_t kMaxWriteChunk = 2147483647;
constexpr mode_t kFileMode = 0666;

class CrashWriteCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "tallowin.crash"; }
    std::string message(int /*condition*/) const override { return "failed to write whole buffer"; }
};

// Has to run straight after the failed call, because a later call such as close may overwrite
// errno.
std::error_code last_os_error() {
    return {errno, std::system_category()};
}

// `written` stays meaningful when `error` is set, which lets a caller tell a partly written line
// from one that was not begun.
struct WriteOutcome {
    std::size_t written = 0;
    std::error_code error;
};

// Writes every byte, retrying interrupted calls; a call that accepts nothing is an error.
WriteOutcome write_all(int fd, std::string_view bytes) {
    WriteOutcome outcome;
    while (outcome.written < bytes.size()) {
        const std::size_t chunk = std::min(bytes.size() - outcome.written, kMaxWriteChunk);
        const ssize_t n = ::write(fd, bytes.data() + outcome.written, chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            outcome.error = last_os_error();
            return outcome;
        }
        if (n == 0) {
            outcome.error = make_error_code(CrashWriteError::write_zero);
            return outcome;
        }
        outcome.written += static_cast<std::size_t>(n);
    }
    return outcome;
}

std::expected<void, std::error_code> create_directory_tree(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        return std::unexpected(error);
    }
    return {};
}

// True when the spool holds bytes and its last byte is not a line feed.
bool ends_inside_a_line(int fd, off_t size) {
    char last = '\n';
    // A failed read counts as a finished line. The size test comes first, so an empty file does
    // not lead to a read at offset -1.
    return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

constexpr int kSpoolOpenAttempts = 8;

// Waits for a lock of `type` on the whole file; `on_wait` hears of it first when another open
// file holds a conflicting one.
bool lock_whole_file(int fd, short type, SpoolLockWait on_wait) {
    // The zeroed l_start and l_len make the lock run from byte 0 to the end of the file, however
    // far it grows. Open file description locks also need l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    // The non-blocking try comes first so that the notice goes out just when there is a wait
    // ahead. These locks belong to the open file, so two opens within one process exclude each
    // other too.
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        return true;
    }
    if ((errno == EAGAIN || errno == EACCES) && on_wait.notice != nullptr) {
        on_wait.notice(on_wait.context);
    }
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// True when `path` still names the file open on `fd`.
bool still_named(int fd, const char* path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path, &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The template must contain "{}"; without it, replace would throw std::out_of_range.
std::string temp_marker_name() {
    std::string name(kTempFileTemplate);
    name.replace(name.find("{}"), 2, kRunMarkerFileName);
    return name;
}

}  // namespace

const std::error_category& crash_write_category() noexcept {
    // Error codes compare their categories by address, so there has to be a single instance.
    static const CrashWriteCategory category;
    return category;
}

std::error_code make_error_code(CrashWriteError error) noexcept {
    return {static_cast<int>(error), crash_write_category()};
}

// The caller owns the returned descriptor. The file may be renamed or deleted during the wait for
// the lock, which would leave the lock on a file that `path` no longer names, hence the check and
// the new attempt.
int open_locked_spool(const char* path, SpoolLockWait on_wait) {
    for (int attempt = 0; attempt < kSpoolOpenAttempts; ++attempt) {
        const int fd = ::open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode);
        if (fd < 0) {
            return -1;
        }
        // A descriptor whose lock failed is returned as well, so success does not prove that the
        // lock is held.
        if (!lock_whole_file(fd, F_WRLCK, on_wait) || still_named(fd, path)) {
            return fd;
        }
        ::close(fd);
    }
    // append_panic_record reads errno after a -1, and the calls in the loop leave no fitting value
    // there.
    errno = EBUSY;
    return -1;
}

bool lock_spool_for_reading(int fd, SpoolLockWait on_wait) {
    return lock_whole_file(fd, F_RDLCK, on_wait);
}

std::expected<void, std::error_code> append_panic_record(const std::filesystem::path& dir,
                                                         const PanicRecord& record) {
    if (auto created = create_directory_tree(dir); !created) {
        return created;
    }
    const std::filesystem::path spool = dir / kSpoolFileName;
    const int fd = open_locked_spool(spool.c_str());
    if (fd < 0) {
        return std::unexpected(last_os_error());
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const std::error_code error = last_os_error();
        ::close(fd);
        return std::unexpected(error);
    }
    // The size is tested before the write, so the last append may carry the file past the cap. At
    // the cap, the record is dropped and the call still reports success.
    if (static_cast<std::uintmax_t>(status.st_size) >= kSpoolCapBytes) {
        ::close(fd);
        return {};
    }
    std::string bytes;
    if (ends_inside_a_line(fd, status.st_size)) {
        bytes.push_back('\n');
    }
    bytes += write_panic_record_line(record);
    bytes.push_back('\n');

    const WriteOutcome outcome = write_all(fd, bytes);
    if (outcome.error && outcome.written > 0) {
        // Best effort: end the damaged line so the next record starts on its own line.
        write_all(fd, "\n");
    }
    ::close(fd);
    if (outcome.error) {
        return std::unexpected(outcome.error);
    }
    return {};
}

void write_run_marker(const std::filesystem::path& dir, const RunMarker& marker) {
    if (!create_directory_tree(dir)) {
        return;
    }
    const std::string bytes = write_run_marker_line(marker) + '\n';
    const std::filesystem::path temp = dir / temp_marker_name();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
    if (fd < 0) {
        return;
    }
    const WriteOutcome outcome = write_all(fd, bytes);
    ::close(fd);
    if (outcome.error) {
        return;
    }
    const std::filesystem::path target = dir / kRunMarkerFileName;
    // Within one directory the rename swaps the marker in one step, so a reader finds the old line
    // or the whole new one. A failed write returns earlier and leaves the old marker in place.
    static_cast<void>(std::rename(temp.c_str(), target.c_str()));
}

void remove_run_marker(const std::filesystem::path& dir) {
    std::error_code ignored;
    std::filesystem::remove(dir / kRunMarkerFileName, ignored);
}

}  // namespace tallowin::core
