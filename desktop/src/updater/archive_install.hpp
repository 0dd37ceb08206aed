#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

#include "updater/elf_identity.hpp"
#include "updater/swap_gate.hpp"
#include "updater/updater_error.hpp"

// Installs a release archive in place of the installed application directory. The archive is a
// gzip-compressed tar whose members all lie under one top-level directory `tallowin/`: the
// application directory's new contents. It is unpacked into a fresh staging directory beside
// the installed one (so on the same file system), checked, and swapped in by two renames: the
// installed directory becomes "<dir>.previous", the staged one takes its place. The staged
// executable must be an ELF program for the running one's machine. Every staged file and
// directory is on disk before the first rename, and the folder's new entries after the second,
// so that a power cut or a crash of the system leaves whole versions behind. The swap runs
// through a SwapGate, so that the process never ends between the renames; once the process's
// end has begun, no swap begins. The previous directory is kept until the new version has
// started. Failures have the kind Install and leave the installed directory as it was; a
// staging directory that an end of the process left behind goes at the next start. Blocking;
// one installation at a time per directory.
namespace tallowin::desktop::updater {

// The name of the archive's top-level directory and of the installed application directory;
// the executable inside it has the same name.
inline constexpr std::string_view kAppDirName = "tallowin";

// rename(2) as the swap uses it: 0 or the errno value.
using RenameFile =
    std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;

int rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// "<app_dir>.previous".
std::filesystem::path previous_app_dir(const std::filesystem::path& app_dir);

// `app_dir` is an absolute path without symbolic links (the directory of the running
// executable); `machine` is what the running executable is built for (running_elf_identity).
UpdaterResult<> install_archive(std::span<const std::uint8_t> archive,
                                const std::filesystem::path& app_dir, const ElfIdentity& machine,
                                SwapGate& gate, const RenameFile& rename = rename_file);

// Removes "<app_dir>.previous" when it exists; the started new version calls it.
UpdaterResult<> remove_previous_app_dir(const std::filesystem::path& app_dir);

// Removes the staging directories beside `app_dir` that installations cut short by the end of
// their process left behind. Call it only while no installation of `app_dir` runs.
UpdaterResult<> remove_staging_leftovers(const std::filesystem::path& app_dir);

}  // namespace tallowin::desktop::updater
