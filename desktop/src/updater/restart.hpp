#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

// Starting the installed application again after an update: the running executable's own
// path is taken at start-up, before an update can move its directory aside, and the process is
// later replaced by whatever executable then lies at that path.
namespace tallowin::desktop::updater {

// The running executable's path without symbolic links, or why it cannot be read.
std::expected<std::filesystem::path, std::string> running_executable();

// Replaces the process image with `executable`, started with `args` after its own path as
// argv[0] and with `environment` ("NAME=value" entries) as its whole environment. File
// descriptors opened with close-on-exec end with the old image. Returns only when the exec
// failed, with the reason.
std::string exec_application(const std::filesystem::path& executable,
                             const std::vector<std::string>& args,
                             std::vector<std::string> environment);

}  // namespace tallowin::desktop::updater
