/*
 * Replaces the application directory with the contents of an archive held in memory.
 * `install_archive` runs the steps in a fixed order: check the target directory, create a staging
 * directory, unpack, check the executable, flush, swap. The first failure returns at once, and the
 * destructor of `StagingDir` clears what was unpacked; before `swap_in` nothing touches the
 * installed directory. The two removal functions clean up after earlier runs and rely on the same
 * names that staging and swapping use.
 */
#include "updater/archive_install.hpp"

#include <fmt/format.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "disk_flush.hpp"
#include "updater/archive_library.hpp"

namespace tallowin::desktop::updater {

namespace fs = std::filesystem;

namespace {

// The member's own path is checked for absoluteness and ".." before it is placed under the
// staging directory, which makes every extracted path absolute.
constexpr int kExtractFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                              ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT;
// Shared by `StagingDir::create` and `remove_staging_leftovers`; if the two used different
// prefixes, leftovers would never be found.
constexpr std::string_view kStagingPrefix = ".tallowin-update-";

// Whatever there is to free was made by the loaded library.
struct ReaderDeleter {
    void operator()(archive* reader) const { archive_library()->read_free(reader); }
};
struct WriterDeleter {
    void operator()(archive* writer) const { archive_library()->write_free(writer); }
};

// Returning the bare `std::unexpected` lets the same helper serve functions with different result
// types, such as `UpdaterResult<>` and `UpdaterResult<StagingDir>`.
std::unexpected<UpdaterError> install_failure(std::string text) {
    return updater_failure(UpdaterErrorKind::Install, std::move(text));
}

std::string unreplaceable(const fs::path& app_dir) {
    return fmt::format(
        "the application directory {} cannot be replaced by this user; update it with the "
        "system's package manager",
        app_dir.string());
}

// libarchive returns null when the handle has no error recorded, and building a `std::string` from
// null is undefined.
std::string archive_text(const ArchiveLibrary& library, archive* handle) {
    const char* text = library.error_string(handle);
    return text != nullptr ? text : "unknown error";
}

// A fresh directory that is removed with everything in it when this object goes.
class StagingDir {
  public:
    static UpdaterResult<StagingDir> create(const fs::path& app_dir) {
        std::string pattern =
            (app_dir.parent_path() / fmt::format("{}XXXXXX", kStagingPrefix)).string();
        // `mkdtemp` needs a writable string ending in six X's and replaces them in place, so
        // `pattern` holds the real directory name afterwards, for example
        // ".tallowin-update-a1B2c3" beside the application.
        if (::mkdtemp(pattern.data()) == nullptr) {
            // These codes mean that the user may not write there, which a retry won't change, so
            // the message points to the package manager. Others, such as a full disk, keep the
            // system's text.
            if (errno == EACCES || errno == EPERM || errno == EROFS) {
                return install_failure(unreplaceable(app_dir));
            }
            return install_failure(fmt::format("cannot create a staging directory beside {}: {}",
                                               app_dir.string(),
                                               std::generic_category().message(errno)));
        }
        return StagingDir(pattern);
    }

    // The source is left with an empty path, which its destructor skips. Otherwise the temporary
    // in `create` could delete the directory that its successor still uses.
    StagingDir(StagingDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    StagingDir(const StagingDir&) = delete;
    StagingDir& operator=(const StagingDir&) = delete;
    StagingDir& operator=(StagingDir&&) = delete;
    ~StagingDir() {
        if (!path_.empty()) {
            // A destructor must not throw, so a failed removal is dropped here;
            // `remove_staging_leftovers` can find the directory later by its prefix. After a
            // successful swap only the empty outer directory is left to remove.
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }

    const fs::path& path() const { return path_; }

  private:
    explicit StagingDir(fs::path path) : path_(std::move(path)) {}
    fs::path path_;
};

// A member path lies under the top-level directory: relative, its first component
// `tallowin`, no "." or ".." components and no empty ones inside.
bool is_app_member_path(std::string_view path) {
    // "tallowin/lib/x" passes; "/tallowin/x", "tallowin/../x", "tallowin//x" and "tallowin-old/x"
    // are refused. The last one shows why whole components are compared and not a string prefix.
    if (path.empty() || path.front() == '/') {
        return false;
    }
    // Directory members usually end in one slash. Only one is dropped: "tallowin//" becomes
    // "tallowin/", whose last component is empty and is refused.
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    bool first = true;
    while (true) {
        // Without a further slash `find` gives npos, and `substr(0, npos)` takes the whole rest as
        // the last component.
        const std::size_t slash = path.find('/');
        const std::string_view component = path.substr(0, slash);
        if (component.empty() || component == "." || component == "..") {
            return false;
        }
        if (first && component != kAppDirName) {
            return false;
        }
        first = false;
        if (slash == std::string_view::npos) {
            return true;
        }
        path.remove_prefix(slash + 1);
    }
}

// Leaves out devices, FIFOs and sockets, which have no place in an application directory.
bool is_allowed_file_type(mode_t type) {
    return type == AE_IFREG || type == AE_IFDIR || type == AE_IFLNK;
}

// Moves one member's contents block by block from the archive to the file that `write_header` has
// just opened. Each block brings its own offset, so gaps in a sparse file stay gaps.
UpdaterResult<> copy_data(const ArchiveLibrary& library, archive* reader, archive* writer,
                          std::string_view member) {
    for (;;) {
        const void* block = nullptr;
        std::size_t size = 0;
        la_int64_t offset = 0;
        const int read = library.read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF) {
            return {};
        }
        // libarchive's codes fall with severity: warnings equal ARCHIVE_WARN, while failed and
        // fatal results lie below it. A warning is therefore accepted here and in the similar
        // tests below.
        if (read < ARCHIVE_WARN) {
            return install_failure(fmt::format("the archive is damaged at {}: {}", member,
                                               archive_text(library, reader)));
        }
        if (library.write_data_block(writer, block, size, offset) < ARCHIVE_WARN) {
            return install_failure(
                fmt::format("cannot write {}: {}", member, archive_text(library, writer)));
        }
    }
}

UpdaterResult<> extract_member(const ArchiveLibrary& library, archive* reader, archive* writer,
                               archive_entry* entry, const fs::path& staging) {
    const char* raw_path = library.entry_pathname(entry);
    // A copy, because `entry_copy_pathname` below replaces the entry's own text while the messages
    // still need the name as archived. A missing path becomes empty and fails the next check.
    const std::string member = raw_path != nullptr ? raw_path : "";
    if (!is_app_member_path(member)) {
        return install_failure(
            fmt::format("the archive holds a member outside {}/: {}", kAppDirName, member));
    }
    const mode_t type = library.entry_filetype(entry);
    const char* hardlink = library.entry_hardlink(entry);
    // A hard link is judged by its target instead, since its entry need not carry a file type.
    if (hardlink == nullptr && !is_allowed_file_type(type)) {
        return install_failure(fmt::format("the archive holds a special file: {}", member));
    }
    if (hardlink != nullptr) {
        if (!is_app_member_path(hardlink)) {
            return install_failure(
                fmt::format("the archive holds a link to outside {}/: {}", kAppDirName, member));
        }
        // A hard link names its target from the archive's root, so the target needs the same
        // prefix as the member: "tallowin/a" becomes "<staging>/tallowin/a". Left relative, it
        // would be looked up from the process's working directory.
        library.entry_copy_hardlink(entry, (staging / hardlink).c_str());
    }
    library.entry_copy_pathname(entry, (staging / member).c_str());
    if (library.write_header(writer, entry) < ARCHIVE_WARN) {
        return install_failure(
            fmt::format("cannot unpack {}: {}", member, archive_text(library, writer)));
    }
    // Directories, links and empty files have no contents to copy; a hard link shares those of its
    // target.
    if (library.entry_size(entry) > 0 && hardlink == nullptr) {
        if (UpdaterResult<> copied = copy_data(library, reader, writer, member); !copied) {
            return copied;
        }
    }
    if (library.write_finish_entry(writer) < ARCHIVE_WARN) {
        return install_failure(
            fmt::format("cannot unpack {}: {}", member, archive_text(library, writer)));
    }
    return {};
}

UpdaterResult<> extract(std::span<const std::uint8_t> bytes, const fs::path& staging) {
    const std::expected<ArchiveLibrary, std::string>& loaded = archive_library();
    if (!loaded) {
        return install_failure(loaded.error());
    }
    const ArchiveLibrary& library = *loaded;
    const std::unique_ptr<archive, ReaderDeleter> reader(library.read_new());
    const std::unique_ptr<archive, WriterDeleter> writer(library.write_disk_new());
    if (!reader || !writer) {
        return install_failure("out of memory");
    }
    // Only gzip and tar are enabled, so libarchive does not recognise other formats and reports
    // them as errors.
    library.read_support_filter_gzip(reader.get());
    library.read_support_format_tar(reader.get());
    library.write_disk_set_options(writer.get(), kExtractFlags);
    // The reader works directly on `bytes` without a copy, so the buffer must stay valid until the
    // loop below is done.
    if (library.read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        return install_failure(
            fmt::format("the archive is not a gzip tar: {}", archive_text(library, reader.get())));
    }
    for (;;) {
        archive_entry* entry = nullptr;
        const int next = library.read_next_header(reader.get(), &entry);
        // An archive without members also ends here as a success; `check_staged_app` then refuses
        // it for lack of an executable.
        if (next == ARCHIVE_EOF) {
            break;
        }
        if (next < ARCHIVE_WARN) {
            return install_failure(
                fmt::format("the archive is damaged: {}", archive_text(library, reader.get())));
        }
        if (UpdaterResult<> extracted =
                extract_member(library, reader.get(), writer.get(), entry, staging);
            !extracted) {
            return extracted;
        }
    }
    // Closing applies what the writer postponed, such as the times and permissions of directories.
    // Unlike the steps before, even a warning fails here.
    if (library.write_close(writer.get()) != ARCHIVE_OK) {
        return install_failure(
            fmt::format("cannot finish unpacking: {}", archive_text(library, writer.get())));
    }
    return {};
}

UpdaterResult<> check_staged_app(const fs::path& staged_app, const ElfIdentity& machine) {
    struct stat info {};
    const fs::path executable = staged_app / kAppDirName;
    // `lstat` does not follow links, so a symbolic link in the executable's place is refused even
    // if it points to a program.
    if (::lstat(executable.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & S_IXUSR) == 0) {
        return install_failure(
            fmt::format("the archive holds no executable {}/{}", kAppDirName, kAppDirName));
    }
    // Swapped in, an executable this machine cannot start leaves an application that no longer
    // starts at all.
    const std::expected<ElfIdentity, std::string> identity = read_elf_identity(executable);
    if (identity && *identity == machine) {
        return {};
    }
    // Two causes end here: a readable executable for another machine, which names both sides, or a
    // file whose identity could not be read, which gives the reader's error.
    const std::string reason = identity
                                   ? fmt::format("it is built for {}, and this machine runs {}",
                                                 describe(*identity), describe(machine))
                                   : identity.error();
    return install_failure(fmt::format("the archive's executable {}/{} does not run here: {}",
                                       kAppDirName, kAppDirName, reason));
}

UpdaterResult<> flush(const fs::path& path) {
    if (const std::expected<void, std::error_code> flushed = flush_to_disk(path); !flushed) {
        return install_failure(
            fmt::format("cannot write {} to disk: {}", path.string(), flushed.error().message()));
    }
    return {};
}

// Every regular file and directory of the staged tree goes to disk before the swap reveals it;
// a link's own entry goes with its directory.
UpdaterResult<> flush_tree(const fs::path& staged_app) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(staged_app, error), end; !error && entry != end;
         entry.increment(error)) {
        // Asks about the entry itself. Following a link could flush a file outside the tree or
        // fail on a dangling target.
        const fs::file_type type = entry->symlink_status(error).type();
        if (error) {
            break;
        }
        if (type == fs::file_type::regular || type == fs::file_type::directory) {
            if (UpdaterResult<> flushed = flush(entry->path()); !flushed) {
                return flushed;
            }
        }
    }
    // An iterator that fails also becomes the end iterator, so only `error` tells a complete walk
    // from a broken one.
    if (error) {
        return install_failure(
            fmt::format("cannot list {}: {}", staged_app.string(), error.message()));
    }
    // The recursive iterator does not visit its own starting directory, so that one is flushed
    // separately.
    return flush(staged_app);
}

UpdaterResult<> swap_in(const fs::path& staged_app, const fs::path& app_dir, SwapGate& gate,
                        const RenameFile& rename) {
    // Held until the function returns, so the renames that restore the previous version are
    // covered like the forward ones.
    const std::optional<SwapGate::Swap> swap = gate.begin();
    if (!swap) {
        return install_failure("the application is quitting; the update was not installed");
    }
    const fs::path previous = previous_app_dir(app_dir);
    // A directory can't be renamed onto one that isn't empty, so a version left from an earlier
    // update has to go first. If this fails, the installed directory has not moved yet.
    if (UpdaterResult<> removed = remove_previous_app_dir(app_dir); !removed) {
        return removed;
    }
    if (const int error = rename(app_dir, previous); error != 0) {
        return install_failure(fmt::format("cannot move {} aside: {}", app_dir.string(),
                                           std::generic_category().message(error)));
    }
    // Adds nothing when the previous version is back in place; otherwise the message tells the
    // user where to find it.
    const auto stays_aside = [&previous](bool restored) {
        return restored ? "" : fmt::format("; the previous version stays at {}", previous.string());
    };
    if (const int error = rename(staged_app, app_dir); error != 0) {
        // The cause is already kept in `error`, so the outcome of this second rename can't
        // overwrite it.
        const bool restored = rename(previous, app_dir) == 0;
        return install_failure(fmt::format("cannot move the new version into {}: {}{}",
                                           app_dir.string(), std::generic_category().message(error),
                                           stays_aside(restored)));
    }
    // A swap that may not survive a power cut is undone: the previous version would otherwise
    // be removed at the next start while the new one may be lost.
    if (UpdaterResult<> flushed = flush(app_dir.parent_path()); !flushed) {
        // Undone in reverse order: the new version must leave `app_dir` before the previous one
        // can return, and `&&` skips the second rename if the first fails. Back in staging, the
        // new version is deleted with that directory.
        const bool restored = rename(app_dir, staged_app) == 0 && rename(previous, app_dir) == 0;
        flushed.error().text += stays_aside(restored);
        return flushed;
    }
    return {};
}

}  // namespace

int rename_file(const fs::path& from, const fs::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

fs::path previous_app_dir(const fs::path& app_dir) {
    fs::path previous = app_dir;
    // `+=` extends the last component: "/opt/tallowin" becomes "/opt/tallowin.previous", a
    // sibling. With `/=` the result would lie inside the directory that is to be moved.
    previous += ".previous";
    return previous;
}

UpdaterResult<> install_archive(std::span<const std::uint8_t> archive, const fs::path& app_dir,
                                const ElfIdentity& machine, SwapGate& gate,
                                const RenameFile& rename) {
    // Keeps a program run from some other folder, such as a build directory, from having that
    // folder replaced. A path with a trailing slash has an empty filename and is refused too.
    if (app_dir.filename() != kAppDirName) {
        return install_failure(
            fmt::format("{} is not an installed application directory named {}; update it with the "
                        "system's package manager",
                        app_dir.string(), kAppDirName));
    }
    // Both renames change entries of the parent directory, which takes write and search permission
    // there. Asking first avoids unpacking in vain; `create` still handles a refusal of its own.
    if (::access(app_dir.parent_path().c_str(), W_OK | X_OK) != 0) {
        return install_failure(unreplaceable(app_dir));
    }
    // Must live until the swap is over, since `staged_app` lies inside it.
    UpdaterResult<StagingDir> staging = StagingDir::create(app_dir);
    if (!staging) {
        return std::unexpected(staging.error());
    }
    if (UpdaterResult<> extracted = extract(archive, staging->path()); !extracted) {
        return extracted;
    }
    const fs::path staged_app = staging->path() / kAppDirName;
    if (UpdaterResult<> checked = check_staged_app(staged_app, machine); !checked) {
        return checked;
    }
    if (UpdaterResult<> flushed = flush_tree(staged_app); !flushed) {
        return flushed;
    }
    return swap_in(staged_app, app_dir, gate, rename);
}

UpdaterResult<> remove_staging_leftovers(const fs::path& app_dir) {
    std::error_code error;
    // Collected first and removed afterwards, because deleting entries during the walk leaves it
    // open what the iterator still returns.
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator entry(app_dir.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        // The installed directory and its ".previous" sibling lack the leading dot, so they never
        // match.
        if (entry->path().filename().string().starts_with(kStagingPrefix)) {
            leftovers.push_back(entry->path());
        }
    }
    if (error) {
        return install_failure(
            fmt::format("cannot list {}: {}", app_dir.parent_path().string(), error.message()));
    }
    for (const fs::path& leftover : leftovers) {
        // Stops at the first directory that can't be removed; later ones stay for the next call.
        if (fs::remove_all(leftover, error); error) {
            return install_failure(
                fmt::format("cannot remove {}: {}", leftover.string(), error.message()));
        }
    }
    return {};
}

UpdaterResult<> remove_previous_app_dir(const fs::path& app_dir) {
    std::error_code error;
    // A missing directory is no error for `remove_all`, so the call succeeds when there is nothing
    // to remove.
    fs::remove_all(previous_app_dir(app_dir), error);
    if (error) {
        return install_failure(fmt::format("cannot remove {}: {}",
                                           previous_app_dir(app_dir).string(), error.message()));
    }
    return {};
}

}  // namespace tallowin::desktop::updater
