#include <string>
#include <vector>

#include "platform/linux/linux_launcher.hpp"
#include "platform/linux/process_environment.hpp"
#include "platform/linux/software_painting.hpp"
#include "platform/linux/stderr_log.hpp"
#include "run.hpp"

int main(int argc, char** argv) {
    using namespace tallowin::desktop;
    // Before any thread starts: it sets environment variables that GTK and WebKit read.
    linux_platform::prepare_software_painting();
    linux_platform::StderrLog log;
    linux_platform::ProcessEnvironment env;
    linux_platform::LinuxLauncher launcher(std::vector<std::string>(argv + 1, argv + argc), env,
                                           log);
    return run(launcher, env, log);
}
