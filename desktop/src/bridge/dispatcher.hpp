#pragma once

#include <memory>

#include "platform/platform.hpp"
#include "shell_context.hpp"
#include "update_apply.hpp"

// The dispatcher of the page's ten commands. It keeps no state of its own.
//
// Threads: called on the main thread, where the six quick commands (`badge_set`, `crash_take`,
// `notify_show`, `open_external`, `shell_config`, `shell_ready`) run inline. The four others
// (`secret_get`, `secret_set`, `secret_delete`, `update_apply`) are moved whole into a detached
// task on the runtime's workers, which reads their arguments; `update_apply` answers when that
// task ends, a secret command from a later worker task once its keychain step is over (no
// worker waits for the keychain). They may overlap each other and the main thread.
namespace tallowin::desktop {

// True when `call.name` is exactly one of the ten command names (no case folding, no prefix):
// the call is then answered, now or later from the worker task it was moved into (a successful
// `update_apply` restarts the application and never answers). False leaves the call
// untouched for the platform to answer "Command {} not found". Every argument error answers
// "invalid args `{}` for command `{}`: {}" before the command's body runs. The context's
// references must outlive the tasks, as start-up's do; a task keeps its own share of the
// installer.
bool invoke_handler(const ShellContext& context,
                    const std::shared_ptr<const UpdateInstaller>& installer,
                    platform::CommandCall& call);

}  // namespace tallowin::desktop
