/*
 * Builds the launcher from the process's arguments, environment and log, then hands all three to
 * run, whose result becomes the exit code.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/linux_launcher.hpp"
#include "platform/linux/process_environment.hpp"
#include "platform/linux/software_painting.hpp"
#include "platform/linux/stderr_log.hpp"
#include "run.hpp"

int main(int argc, char** argv) {
    using namespace tallowin::desktop;
    // Before any thread starts: it sets environment variables that GTK and WebKit read.
    linux_platform::LaunchEnvironment launch_environment =
        linux_platform::prepare_software_painting();
    // The log and the environment are declared before the launcher, which keeps references to
    // both, so they are destroyed after it.
    linux_platform::StderrLog log;
    linux_platform::ProcessEnvironment env;
    linux_platform::LinuxLauncher launcher(std::vector<std::string>(argv + 1, argv + argc), env,
                                           log, std::move(launch_environment));
    return run(launcher, env, log);
}
