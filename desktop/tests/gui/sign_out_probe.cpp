// The shell's secret store over the real Secret Service, for the test that a sign-out holds
// through the end of the process (sign_out_gui_test.sh). One line per outcome on standard error:
//
//   sign_out_probe sign-out DATA_DIR KEYRING_PID resumes|stays-stopped
//       stops the keyring daemon, stores a session (which times out), signs out (queued behind
//       the store) and ends the loop as a quit does. When the end waits for the keychain:
//       "probe: the end waits for the keychain", and the daemon goes on ("resumes") or not.
//       Then "probe: keychain done" when nothing was left queued, else "probe: keychain still
//       busy"; then the process ends as the shell's does.
//   sign_out_probe start DATA_DIR
//       a start: "probe: session <secret>" or "probe: no session".
#include <fmt/format.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "exits.hpp"
#include "platform/fake/fake_platform.hpp"
#include "platform/linux/secret_service_keychain.hpp"
#include "platform/linux/stderr_log.hpp"
#include "process_end.hpp"
#include "runtime.hpp"
#include "secret_store.hpp"
#include "state.hpp"
#include "tallowin/core/config.hpp"

namespace {

using namespace tallowin::desktop;
using namespace std::chrono_literals;

int sign_out(Shell& shell, platform::Keychain& keychain, pid_t keyring, bool resumes,
             platform::Log& log) {
    SecretStore& store = *shell.secrets;
    store.timeout = 2s;
    ::kill(keyring, SIGSTOP);
    if (auto stored = keychain_set_task(store, keychain, shell.account, "token-1")) {
        await_keychain_write(store, *stored);
    }
    QueuedKeychainWrite removal = keychain_delete_task(store, keychain, shell.account);
    await_keychain_write(store, removal);
    store.on_exit_wait = [&log, keyring, resumes] {
        log.line("probe: the end waits for the keychain");
        if (resumes) {
            ::kill(keyring, SIGCONT);
        }
    };
    fake::FakeApp app;
    fake::FakeEnvironment env;
    Runtime runtime(1, 1);
    on_run_event(ShellContext{app, shell, env, log, runtime},
                 {.kind = platform::RunEventKind::Exit});
    log.line(store.keychain_queue.wait_until_idle(0ms) ? "probe: keychain done"
                                                       : "probe: keychain still busy");
    end_process(0);
}

int start(Shell& shell, platform::Keychain& keychain, platform::Log& log) {
    start_early_read(*shell.secrets, keychain, shell.account);
    const std::optional<std::string> session =
        keychain_get_task(*shell.secrets, keychain, shell.account);
    log.line(session ? fmt::format("probe: session {}", *session) : "probe: no session");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    linux_platform::StderrLog log;
    const std::string_view command = argc > 2 ? argv[1] : "";
    Shell shell(tallowin::core::parse_server_config("http://127.0.0.1:8787"),
                std::chrono::steady_clock::now);
    if (command == "sign-out" || command == "start") {
        shell.secrets->sign_outs->keep_in(std::filesystem::path(argv[2]) /
                                          kPendingSignOutsFileName);
    }
    linux_platform::SecretServiceKeychain keychain;
    if (command == "sign-out" && argc == 5) {
        return sign_out(shell, keychain, static_cast<pid_t>(std::atol(argv[3])),
                        std::string_view(argv[4]) == "resumes", log);
    }
    if (command == "start" && argc == 3) {
        return start(shell, keychain, log);
    }
    log.line(
        "usage: sign_out_probe sign-out DATA_DIR KEYRING_PID resumes|stays-stopped | start "
        "DATA_DIR");
    return 2;
}
