#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <expected>
#include <string>

// libarchive's functions that unpacking an update calls, from the library loaded on first use.
namespace tallowin::desktop::updater {

struct ArchiveLibrary {
    decltype(&::archive_read_new) read_new;
    decltype(&::archive_read_support_filter_gzip) read_support_filter_gzip;
    decltype(&::archive_read_support_format_tar) read_support_format_tar;
    decltype(&::archive_read_open_memory) read_open_memory;
    decltype(&::archive_read_next_header) read_next_header;
    decltype(&::archive_read_data_block) read_data_block;
    decltype(&::archive_read_free) read_free;
    decltype(&::archive_write_disk_new) write_disk_new;
    decltype(&::archive_write_disk_set_options) write_disk_set_options;
    decltype(&::archive_write_header) write_header;
    decltype(&::archive_write_data_block) write_data_block;
    decltype(&::archive_write_finish_entry) write_finish_entry;
    decltype(&::archive_write_close) write_close;
    decltype(&::archive_write_free) write_free;
    decltype(&::archive_error_string) error_string;
    decltype(&::archive_entry_pathname) entry_pathname;
    decltype(&::archive_entry_filetype) entry_filetype;
    decltype(&::archive_entry_hardlink) entry_hardlink;
    decltype(&::archive_entry_size) entry_size;
    decltype(&::archive_entry_copy_hardlink) entry_copy_hardlink;
    decltype(&::archive_entry_copy_pathname) entry_copy_pathname;
};

// The library, loaded by the first call from any thread; the error when it or one of its
// functions is missing.
const std::expected<ArchiveLibrary, std::string>& archive_library();

}  // namespace tallowin::desktop::updater
