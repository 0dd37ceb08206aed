#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/launch_environment.hpp"
#include "platform/platform.hpp"

// The freedesktop services the Linux platform hands to the shell: the default URL handler, the
// XDG directories, the locale's languages and the registration of the application's URL scheme.
// All functions read the process environment when called; none keeps state.
// Threads: any function may be called from any thread, as long as nothing changes the process
// environment meanwhile.
namespace tallowin::desktop::linux_platform {

// The application's identifier on this desktop: the .desktop file's base name and icon name.
inline constexpr std::string_view kDesktopAppId = "app.tallowin.desktop";
// The .desktop file's name, the desktop id that launchers know the application by.
inline constexpr std::string_view kDesktopFileName = "app.tallowin.desktop.desktop";
inline constexpr std::string_view kUrlSchemeMimeType = "x-scheme-handler/tallowin";

// Opens `url`, unchanged, with the desktop's default handler for its scheme (no shell), in the
// launch environment.
platform::Result<> open_url_default(std::string_view url, const LaunchEnvironment& environment);

// "$XDG_DATA_HOME/{identifier}" (XDG_DATA_HOME only when it is an absolute path), else
// "~/.local/share/{identifier}". The identifier must be one plain path component.
platform::Result<std::filesystem::path> xdg_app_data_dir(std::string_view identifier);

// The user's Downloads directory from the XDG user directories; an error when none is set.
platform::Result<std::filesystem::path> xdg_downloads_dir();

// The locale names the user prefers, most preferred first: the entries of LANGUAGE (a colon
// list), then the first set of LC_ALL, LC_MESSAGES and LANG. Names are passed as written
// ("ko_KR.UTF-8"): the consumer reads only the primary subtag. The "C" and "POSIX" locales
// (with any codeset or modifier), empty entries and repeats are left out.
std::vector<std::string> preferred_languages_from_env();

// Makes `executable` the handler of tallowin:// URLs for this user: writes
// "{data home}/applications/app.tallowin.desktop.desktop" atomically, then runs
// `xdg-mime default` for the scheme and `update-desktop-database` when it is installed.
// `executable` must be an absolute path without control characters. The tools run in the
// launch environment. The first failure is returned; nothing is left half-written.
platform::Result<> register_url_scheme(const std::filesystem::path& executable,
                                       const LaunchEnvironment& environment);

}  // namespace tallowin::desktop::linux_platform
