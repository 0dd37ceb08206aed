#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

// Putting what was written on disk before a rename makes it visible: without it, a power cut or
// a crash of the system can keep the rename and lose the contents it revealed.
namespace tallowin::desktop {

// fsync(2) of the regular file or the directory at `path` (a directory's entries), whichever
// descriptor wrote it; the system's reason when it cannot be opened or flushed.
std::expected<void, std::error_code> flush_to_disk(const std::filesystem::path& path);

}  // namespace tallowin::desktop
