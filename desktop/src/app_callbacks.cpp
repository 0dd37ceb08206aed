/*
 * Binds the start-up functions to the long-lived objects they work on, held by reference, so each
 * callback builds a fresh ShellContext around the App it is handed.
 */
#include "app_callbacks.hpp"

#include <utility>

#include "exits.hpp"
#include "main_window.hpp"

namespace tallowin::desktop {

platform::AppCallbacks make_app_callbacks(Shell& shell, const platform::Environment& env,
                                          platform::Log& log,
                                          const manifest::HostingManifest& manifest,
                                          UpdateCheckStarter start_update_check) {
    // The callbacks not named here stay empty, and calling an empty std::function throws
    // std::bad_function_call.
    return platform::AppCallbacks{
        .setup =
            [&shell, &env, &log, &manifest,
             start = std::move(start_update_check)](platform::App& app) {
                return setup(ShellContext{app, shell, env, log}, manifest, start);
            },
        .on_run_event =
            [&shell, &env, &log](platform::App& app, const platform::RunEvent& event) {
                on_run_event(ShellContext{app, shell, env, log}, event);
            },
        .on_second_instance = on_second_instance,
    };
}

}  // namespace tallowin::desktop
