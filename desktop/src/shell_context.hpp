#pragma once

#include "platform/platform.hpp"
#include "state.hpp"

namespace tallowin::desktop {

// What every handler of the shell works with: the running application, the one Shell, the
// process environment and the log. The handlers receive the Shell by reference instead of
// looking it up in a registry; all four outlive every handler, since start-up keeps them for
// the whole process. A plain bundle of references, copied freely into the handlers.
struct ShellContext {
    platform::App& app;
    Shell& shell;
    const platform::Environment& env;
    platform::Log& log;
};

}  // namespace tallowin::desktop
