#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

// The .desktop file that makes the executable the handler of the application's URL scheme,
// written by the freedesktop desktop entry rules. Pure text work; no I/O.
namespace tallowin::desktop::linux_platform {

// One argument of an Exec key, quoted and escaped so that a desktop entry parser gives back
// exactly `argument`: enclosed in double quotes with '"', '`', '$' and '\' escaped by a
// backslash, every backslash then escaped again for the string value the key holds (so a
// literal backslash is written as four), and '%' doubled so it is not read as a field code.
std::string quote_exec_argument(std::string_view argument);

// The whole entry for `executable`, which must be an absolute path of valid UTF-8 without
// control characters (a desktop entry cannot carry anything else).
platform::Result<std::string> url_handler_desktop_entry(const std::filesystem::path& executable);

}  // namespace tallowin::desktop::linux_platform
