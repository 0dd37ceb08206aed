#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "runtime.hpp"
#include "state.hpp"

// The bodies of the page's three keychain commands. A store or delete first takes its place in
// the account's keychain queue (secret_store.hpp), so calls made one after another reach the
// keychain in that order, whatever each then waits for. The waiting step of the secret store
// runs on the runtime's blocking pool; when it ends, a task on the runtime's workers gives the
// keychain notice when it is due and hands the reply to `answer`: the value, or the full error
// text for the page. "secret: {}" carries the description of a blocking step that did not
// complete.
//
// Threads: callable from any thread but the main thread; returns at once (a store or delete
// once its place in the queue is taken and its sign-out recorded), so a keychain that hangs
// holds a blocking-pool thread for at most about `SecretStore.timeout` and no worker. `answer`
// is called once, on a runtime worker or the calling thread. Calls may overlap; those whose
// order matters are made one after another (the dispatcher's ordered tasks).
namespace tallowin::desktop {

template <typename T>
using SecretAnswer = std::function<void(std::expected<T, std::string>)>;

// The session secret of `Shell.account`, or nothing.
void secret_get(Shell& shell, platform::App& app, platform::Log& log, Runtime& runtime,
                SecretAnswer<std::optional<std::string>> answer);

// Keeps `value` (1 to 4096 bytes) as the session secret of `Shell.account`: "secret: empty",
// "secret: too long".
void secret_set(Shell& shell, platform::App& app, platform::Log& log, Runtime& runtime,
                std::string value, SecretAnswer<void> answer);

// Forgets the session secret of `Shell.account`.
void secret_delete(Shell& shell, platform::App& app, platform::Log& log, Runtime& runtime,
                   SecretAnswer<void> answer);

// Once the keychain is down, and only the first time any caller gets here after that: logs
// "keychain unavailable: session kept in memory for this run" and emits "shell://secret-down"
// with the payload {}. Any thread; concurrent callers give the notice once between them.
void give_keychain_notice(platform::App& app, platform::Log& log, SecretStore& store);

}  // namespace tallowin::desktop
