#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/linux/gobject_ptr.hpp"

// The environment of the programs the shell starts: the browser or mail client a link opens,
// the desktop's tools it runs and the application itself after an update. It is the process's
// own environment without the variables the process set for itself (software painting's): they
// are no choice of the user's, every program started from the browser would inherit them, and a
// restarted shell would take them for the user's own. The running process's environment is
// never changed for it: threads are running by then.
//
// Threads: any thread, as long as nothing changes the process environment.
namespace tallowin::desktop::linux_platform {

class LaunchEnvironment {
  public:
    // Nothing of the process's environment is its own.
    LaunchEnvironment() = default;
    // `own`: the names of the variables this process set for itself.
    explicit LaunchEnvironment(std::vector<std::string> own);

    // The process's environment without its own variables, as "NAME=value" entries.
    std::vector<std::string> entries() const;
    // A context for launches through GIO that leaves the own variables out.
    GObjectPtr<GAppLaunchContext> launch_context() const;

  private:
    std::vector<std::string> own_;
};

}  // namespace tallowin::desktop::linux_platform
