#pragma once

#include <filesystem>

#include "updater/updater_error.hpp"

// One installation at a time per application directory, across threads and processes: the
// installation holds an exclusive lock on the folder that holds the application directory
// (which, unlike the application directory, is not renamed by the swap) from the download to
// the end of the swap, and a successful one until the process restarts into the new version.
// The lock goes with its holder, and with the process (also on exec).
namespace tallowin::desktop::updater {

class InstallLock {
  public:
    // Takes the lock without waiting. Fails with the kind Install and the text "an update of
    // {app_dir} is already being installed" while another holder has it, or with the system's
    // reason when the folder cannot be opened or locked.
    static UpdaterResult<InstallLock> take(const std::filesystem::path& app_dir);

    InstallLock(InstallLock&& other) noexcept;
    InstallLock& operator=(InstallLock&&) = delete;
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;
    ~InstallLock();

    // Keeps the lock for the rest of the process: it goes only when the process ends or replaces
    // its image.
    void hold_until_process_end() &&;

  private:
    explicit InstallLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace tallowin::desktop::updater
