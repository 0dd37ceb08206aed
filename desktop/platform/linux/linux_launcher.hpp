#pragma once

#include <string>
#include <vector>

#include "platform/linux/fontconfig_catalog.hpp"
#include "platform/linux/launch_environment.hpp"
#include "platform/linux/secret_service_keychain.hpp"
#include "platform/platform.hpp"

// Starts the application on Linux: the single-instance check (a later launch hands its working
// directory and arguments to the running instance and ends; one that comes while the running
// instance is ending becomes the next running instance), GTK, the application and its
// main loop, the instance-claimed callback with its own keychain client and font catalog before
// GTK starts, the setup callback once the loop runs, and the run events up to the process's
// end. SIGTERM, SIGINT and SIGHUP are the system's requests to quit: ExitRequested, then the
// loop ends with code 0 like any other exit.
//
// Threads: `run` on the main thread, once.
namespace tallowin::desktop::linux_platform {

class LinuxLauncher final : public platform::Launcher {
  public:
    // `args` are the process's arguments without the program name. `env` and `log` must
    // outlive the launcher. The programs the application starts, and the application itself
    // after an update, start in `launch_environment`.
    LinuxLauncher(std::vector<std::string> args, const platform::Environment& env,
                  platform::Log& log, LaunchEnvironment launch_environment);

    platform::Error run(const manifest::HostingManifest& manifest,
                        platform::AppCallbacks callbacks) override;

  private:
    std::vector<std::string> args_;
    const platform::Environment& env_;
    LaunchEnvironment launch_environment_;
    platform::Log& log_;
    // For the work the instance-claimed callback starts before the application exists.
    SecretServiceKeychain keychain_;
    FontconfigCatalog fonts_;
};

}  // namespace tallowin::desktop::linux_platform
