#pragma once

#include "platform/platform.hpp"
#include "runtime.hpp"
#include "state.hpp"

namespace tallowin::desktop {

// What every handler of the shell works with: the running application, the one Shell, the
// process environment, the log and the asynchronous runtime. The handlers receive the Shell by
// reference instead of looking it up in a registry; all five outlive every handler and task,
// since start-up keeps them for the whole process. A plain bundle of references, copied freely
// into the handlers and the runtime's tasks.
struct ShellContext {
    platform::App& app;
    Shell& shell;
    const platform::Environment& env;
    platform::Log& log;
    Runtime& runtime;
};

}  // namespace tallowin::desktop
