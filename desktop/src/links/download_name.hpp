#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The name and place a download is saved under: a cleaned, bounded name that no desktop
// treats as a device or a path, made unique in the Downloads folder. Pure functions.
namespace tallowin::desktop {

inline constexpr std::size_t kMaxDownloadNameChars = 120;
// A longer extension is not kept when a long name is shortened.
inline constexpr std::size_t kMaxKeptExtensionChars = 16;
inline constexpr int kMaxNumberedDownload = 999;

// The name for a download whose suggested destination is `suggested`: its last path component
// (ill-formed UTF-8 as U+FFFD), after its last '/' or '\', without invisible, control and
// <>:"|?* characters, without white space and '.' at either end, "download" when nothing is
// left, shortened to 120 characters (keeping an extension of up to 16), and with "_" in front
// of a reserved device name (CON, PRN, AUX, NUL, COM1..9, LPT1..9 before the first '.', any case).
std::string download_file_name(const std::filesystem::path& suggested);

// `folder`/`name` when `taken` says no; otherwise the first "{stem} ({n}){extension}" with n
// from 1 to 999 that is not taken, or the one with 999 when all are.
std::filesystem::path unique_download_destination(
    const std::filesystem::path& folder, std::string_view name,
    const std::function<bool(const std::filesystem::path&)>& taken);

}  // namespace tallowin::desktop
