#include "app_callbacks.hpp"

#include <memory>
#include <utility>

#include "dispatcher.hpp"
#include "exits.hpp"
#include "font_stack_families.hpp"
#include "installed_fonts.hpp"
#include "main_window.hpp"
#include "secret_store.hpp"

namespace tallowin::desktop {

platform::AppCallbacks make_app_callbacks(Shell& shell, const platform::Environment& env,
                                          platform::Log& log, Runtime& runtime,
                                          const manifest::HostingManifest& manifest,
                                          UpdateCheckStarter start_update_check,
                                          UpdateInstaller installer) {
    // Shared with the commands' tasks, which may outlive the callbacks' copy that started them.
    auto kept_installer = std::make_shared<const UpdateInstaller>(std::move(installer));
    return platform::AppCallbacks{
        // The stored session is read, and the installed fonts are listed, while GTK and the
        // page start, so the page's first secret_get and shell_config find them; a sign-out an
        // earlier run could not finish is carried out first.
        .on_instance_claimed =
            [&shell, &log, &runtime](platform::Keychain& keychain, platform::FontCatalog& fonts,
                                     const platform::Result<std::filesystem::path>& app_data_dir) {
                if (app_data_dir) {
                    shell.secrets->sign_outs->keep_in(*app_data_dir / kPendingSignOutsFileName);
                }
                start_early_read(*shell.secrets, keychain, shell.account);
                shell.fonts->begin();
                runtime.spawn_blocking([&fonts, &log, answer = shell.fonts] {
                    query_installed_fonts(fonts, font_stack_families(), *answer, log);
                });
            },
        .setup =
            [&shell, &env, &log, &runtime, &manifest,
             start = std::move(start_update_check)](platform::App& app) {
                return setup(ShellContext{app, shell, env, log, runtime}, manifest, start);
            },
        .on_run_event =
            [&shell, &env, &log, &runtime](platform::App& app, const platform::RunEvent& event) {
                on_run_event(ShellContext{app, shell, env, log, runtime}, event);
            },
        .on_second_instance = on_second_instance,
        .invoke_handler =
            [&shell, &env, &log, &runtime, kept_installer](platform::App& app,
                                                           platform::CommandCall& call) {
                return invoke_handler(ShellContext{app, shell, env, log, runtime}, kept_installer,
                                      call);
            },
    };
}

}  // namespace tallowin::desktop
