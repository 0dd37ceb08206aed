/*
 * Carries each keychain command to the blocking pool and back. A command starts its store task
 * through `run_blocking_step`, blocks on the future, and then turns the outcome into the reply. A
 * step that threw returns its error at once; a step that completed first passes through
 * `give_keychain_notice`, since that step may be the one that found the keychain down.
 */
#include "secret_commands.hpp"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "secret_store.hpp"

namespace tallowin::desktop {

namespace {

// Rethrowing is the way to read what an exception_ptr holds: a std::runtime_error with the text
// "boom" gives "secret: boom".
std::string step_failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return fmt::format("secret: {}", error.what());
    } catch (...) {
        return "secret: the blocking step failed with an exception that is not a std::exception";
    }
}

// Runs `step` once on the blocking pool and waits for its result. A step that throws, or that
// the pool drops without running it, did not complete: "secret: {}" with the description.
template <typename T>
std::expected<T, std::string> run_blocking_step(Runtime& runtime, std::function<T()> step) {
    // Shared because std::function needs a copyable closure and a std::promise can only be moved.
    auto completion = std::make_shared<std::promise<T>>();
    std::future<T> result = completion->get_future();
    try {
        runtime.spawn_blocking([completion, step = std::move(step)] {
            try {
                if constexpr (std::is_void_v<T>) {
                    step();
                    completion->set_value();
                } else {
                    completion->set_value(step());
                }
            } catch (...) {
                // Hands the exception to the waiting thread, where `result.get()` throws it again
                // into the outer catch.
                completion->set_exception(std::current_exception());
            }
        });
        if constexpr (std::is_void_v<T>) {
            result.get();
            return {};
        } else {
            return result.get();
        }
    } catch (...) {
        return std::unexpected(step_failure_text(std::current_exception()));
    }
}

}  // namespace

std::expected<std::optional<std::string>, std::string> secret_get(Shell& shell, platform::App& app,
                                                                  platform::Log& log,
                                                                  Runtime& runtime) {
    const std::shared_ptr<SecretStore> store = shell.secrets;
    platform::Keychain& keychain = app.keychain();
    // An empty optional is a success meaning no secret; the error side means only that the step
    // did not complete.
    auto secret = run_blocking_step<std::optional<std::string>>(
        runtime, [store, &keychain, account = shell.account] {
            return keychain_get_task(*store, keychain, account);
        });
    if (!secret) {
        return std::unexpected(std::move(secret.error()));
    }
    give_keychain_notice(app, log, *store);
    return std::move(*secret);
}

std::expected<void, std::string> secret_set(Shell& shell, platform::App& app, platform::Log& log,
                                            Runtime& runtime, std::string value) {
    const std::shared_ptr<SecretStore> store = shell.secrets;
    platform::Keychain& keychain = app.keychain();
    // Two layers of result: the outer one fails when the step threw, the inner one when the store
    // refused the value.
    const auto stored = run_blocking_step<std::expected<void, SecretError>>(
        runtime, [store, &keychain, account = shell.account, value = std::move(value)] {
            return keychain_set_task(*store, keychain, account, value);
        });
    if (!stored) {
        return std::unexpected(stored.error());
    }
    give_keychain_notice(app, log, *store);
    // The refusal is reported only after the notice, so a refused value does not hold the notice
    // back.
    if (!*stored) {
        return std::unexpected(std::string(secret_error_text(stored->error())));
    }
    return {};
}

std::expected<void, std::string> secret_delete(Shell& shell, platform::App& app, platform::Log& log,
                                               Runtime& runtime) {
    const std::shared_ptr<SecretStore> store = shell.secrets;
    platform::Keychain& keychain = app.keychain();
    // The task's result is void, so only an exception makes this command fail.
    const auto deleted =
        run_blocking_step<void>(runtime, [store, &keychain, account = shell.account] {
            keychain_delete_task(*store, keychain, account);
        });
    if (!deleted) {
        return std::unexpected(deleted.error());
    }
    give_keychain_notice(app, log, *store);
    return {};
}

void give_keychain_notice(platform::App& app, platform::Log& log, SecretStore& store) {
    if (!store.keychain_down.load(std::memory_order_acquire)) {
        return;
    }
    // The exchange returns the old value: the first caller gets false and goes on, later ones get
    // true and leave. Testing `keychain_down` first keeps the notice from being used up while the
    // keychain still works.
    if (store.notice_given.exchange(true)) {
        return;
    }
    log.line("keychain unavailable: session kept in memory for this run");
    app.emit("shell://secret-down", "{}");
}

}  // namespace tallowin::desktop
