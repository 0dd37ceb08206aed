#pragma once

#include <expected>
#include <optional>
#include <string>

#include "platform/platform.hpp"
#include "runtime.hpp"
#include "state.hpp"

// The bodies of the page's three keychain commands. Each runs its step of the secret store
// (secret_store.hpp) on the runtime's blocking pool, waits for it, gives the keychain notice
// when it is due and returns the reply: the value, or the full error text for the page.
// "secret: {}" carries the description of a blocking step that did not complete.
//
// Threads: called from a runtime worker task (never the main thread); each call blocks until its
// step ends, which is at most about `SecretStore.timeout`. Calls may overlap.
namespace tallowin::desktop {

// The session secret of `Shell.account`, or nothing.
std::expected<std::optional<std::string>, std::string> secret_get(Shell& shell, platform::App& app,
                                                                  platform::Log& log,
                                                                  Runtime& runtime);

// Keeps `value` (1 to 4096 bytes) as the session secret of `Shell.account`: "secret: empty",
// "secret: too long".
std::expected<void, std::string> secret_set(Shell& shell, platform::App& app, platform::Log& log,
                                            Runtime& runtime, std::string value);

// Forgets the session secret of `Shell.account`.
std::expected<void, std::string> secret_delete(Shell& shell, platform::App& app, platform::Log& log,
                                               Runtime& runtime);

// Once the keychain is down, and only the first time any caller gets here after that: logs
// "keychain unavailable: session kept in memory for this run" and emits "shell://secret-down"
// with the payload {}. Any thread; concurrent callers give the notice once between them.
void give_keychain_notice(platform::App& app, platform::Log& log, SecretStore& store);

}  // namespace tallowin::desktop
