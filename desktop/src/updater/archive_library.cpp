/*
 * Fills a table of libarchive function pointers from the shared library at run time.
 * `load_archive` opens the library, binds one symbol per field and asks once at the end whether
 * the binding worked; `archive_library` keeps the outcome in a static. A failure is kept like a
 * success, so a library installed later is only noticed after a restart.
 */
#include "updater/archive_library.hpp"

#include "updater/shared_library.hpp"

namespace tallowin::desktop::updater {

namespace {

std::expected<ArchiveLibrary, std::string> load_archive() {
    // The number in this name stands for the binary interface and has to fit the headers that give
    // the fields their types.
    std::expected<SharedLibrary, std::string> library = SharedLibrary::open("libarchive.so.13");
    if (!library) {
        return std::unexpected(library.error());
    }
    ArchiveLibrary archive{};
    // A symbol lookup by name carries no type information, so each string must name the function
    // its field was declared from.
    library->bind(archive.read_new, "archive_read_new");
    library->bind(archive.read_support_filter_gzip, "archive_read_support_filter_gzip");
    library->bind(archive.read_support_format_tar, "archive_read_support_format_tar");
    library->bind(archive.read_open_memory, "archive_read_open_memory");
    library->bind(archive.read_next_header, "archive_read_next_header");
    library->bind(archive.read_data_block, "archive_read_data_block");
    library->bind(archive.read_free, "archive_read_free");
    library->bind(archive.write_disk_new, "archive_write_disk_new");
    library->bind(archive.write_disk_set_options, "archive_write_disk_set_options");
    library->bind(archive.write_header, "archive_write_header");
    library->bind(archive.write_data_block, "archive_write_data_block");
    library->bind(archive.write_finish_entry, "archive_write_finish_entry");
    library->bind(archive.write_close, "archive_write_close");
    library->bind(archive.write_free, "archive_write_free");
    library->bind(archive.error_string, "archive_error_string");
    library->bind(archive.entry_pathname, "archive_entry_pathname");
    library->bind(archive.entry_filetype, "archive_entry_filetype");
    library->bind(archive.entry_hardlink, "archive_entry_hardlink");
    library->bind(archive.entry_size, "archive_entry_size");
    library->bind(archive.entry_copy_hardlink, "archive_entry_copy_hardlink");
    library->bind(archive.entry_copy_pathname, "archive_entry_copy_pathname");
    // One check covers all the calls above, so a partly filled table is never returned.
    if (const auto bound = library->bound(); !bound) {
        return std::unexpected(bound.error());
    }
    return archive;
}

}  // namespace

const std::expected<ArchiveLibrary, std::string>& archive_library() {
    // The language runs this initialisation once, and threads arriving meanwhile wait for it.
    static const std::expected<ArchiveLibrary, std::string> library = load_archive();
    return library;
}

}  // namespace tallowin::desktop::updater
