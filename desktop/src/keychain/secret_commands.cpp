/*
 * Carries out a page's read, store or delete of the session secret in two stages: a step that may
 * block runs on the runtime's blocking pool, and its result then goes to a continuation that gives
 * the keychain notice and replies. A read does its keychain work inside the blocking step. Stores
 * and deletes are queued on the calling thread first, and the blocking step merely awaits them.
 * The store is shared into the tasks, while the app, log, runtime and keychain are held by
 * reference and must outlive them.
 */
#include "secret_commands.hpp"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "secret_store.hpp"

namespace tallowin::desktop {

namespace {

// Rethrowing is how the exception behind the pointer is inspected, so `failure` must not be null;
// callers pass std::current_exception() from inside a catch. A std::runtime_error("boom") becomes
// "secret: boom".
std::string step_failure_text(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return fmt::format("secret: {}", error.what());
    } catch (...) {
        return "secret: the blocking step failed with an exception that is not a std::exception";
    }
}

// What a blocking step hands on: its result, or why it did not complete. A step that the pool
// drops without running it hands on that when the last copy of its task goes.
template <typename T>
class StepCompletion {
  public:
    using Result = std::expected<T, std::string>;
    using Then = std::function<void(Result)>;

    StepCompletion(Runtime& runtime, Then then) : runtime_(runtime), then_(std::move(then)) {}
    StepCompletion(const StepCompletion&) = delete;
    StepCompletion& operator=(const StepCompletion&) = delete;
    // A `then_` still set here means complete() never took it. It runs directly on whichever
    // thread releases the last copy, and must not throw, since a destructor is noexcept.
    ~StepCompletion() {
        if (then_) {
            then_(std::unexpected(std::string("secret: the blocking step was dropped unrun")));
        }
    }

    // Hands `result` to a worker task; later calls do nothing.
    void complete(Result result) {
        if (!then_) {
            return;
        }
        // Emptying `then_` before the hand-off is what makes a later complete() and the destructor
        // do nothing.
        Then then = std::exchange(then_, nullptr);
        try {
            runtime_.spawn([then = std::move(then), result = std::move(result)]() mutable {
                then(std::move(result));
            });
        } catch (...) {
            then(std::move(result));
        }
    }

  private:
    Runtime& runtime_;
    Then then_;
};

// Runs `step` once on the blocking pool, then `then` with its result on a worker. A step that
// throws, or that the pool drops without running it, did not complete: "secret: {}" with the
// description.
template <typename T>
void run_blocking_step(Runtime& runtime, std::function<T()> step,
                       typename StepCompletion<T>::Then then) {
    // Shared because the task may be copied: the destructor's "dropped unrun" reply must wait for
    // the last copy.
    auto completion = std::make_shared<StepCompletion<T>>(runtime, std::move(then));
    try {
        runtime.spawn_blocking([completion, step = std::move(step)] {
            try {
                if constexpr (std::is_void_v<T>) {
                    step();
                    // For void, {} is the successful Result, as there is no value to pass.
                    completion->complete({});
                } else {
                    completion->complete(step());
                }
            } catch (...) {
                completion->complete(std::unexpected(step_failure_text(std::current_exception())));
            }
        });
    } catch (...) {
        // The step's own exceptions are caught inside the task, so this reports a failure to hand
        // the task to the pool.
        completion->complete(std::unexpected(step_failure_text(std::current_exception())));
    }
}

// Awaits a queued write on the blocking pool, then gives the notice when it is due and answers.
void await_write(Runtime& runtime, platform::App& app, platform::Log& log,
                 const std::shared_ptr<SecretStore>& store, QueuedKeychainWrite queued,
                 SecretAnswer<void> answer) {
    // A future cannot be copied but a std::function's target must be, hence the shared pointer.
    auto write = std::make_shared<QueuedKeychainWrite>(std::move(queued));
    run_blocking_step<void>(
        runtime, [store, write] { await_keychain_write(*store, *write); },
        [store, &app, &log, answer = std::move(answer)](std::expected<void, std::string> written) {
            // A keychain failure still arrives here as success: await_keychain_write returns
            // nothing and just marks the keychain down, so the page learns of it through the
            // notice. An error means the step itself threw or was dropped.
            if (written) {
                give_keychain_notice(app, log, *store);
            }
            answer(std::move(written));
        });
}

}  // namespace

void secret_get(Shell& shell, platform::App& app, platform::Log& log, Runtime& runtime,
                SecretAnswer<std::optional<std::string>> answer) {
    const std::shared_ptr<SecretStore> store = shell.secrets;
    platform::Keychain& keychain = app.keychain();
    // Unlike a write, a fresh read joins the account's queue once the pool runs this step, so its
    // place is not fixed when secret_get returns.
    run_blocking_step<std::optional<std::string>>(
        runtime,
        [store, &keychain, account = shell.account] {
            return keychain_get_task(*store, keychain, account);
        },
        [store, &app, &log, answer = std::move(answer)](
            std::expected<std::optional<std::string>, std::string> secret) {
            if (secret) {
                give_keychain_notice(app, log, *store);
            }
            answer(std::move(secret));
        });
}

void secret_set(Shell& shell, platform::App& app, platform::Log& log, Runtime& runtime,
                std::string value, SecretAnswer<void> answer) {
    const std::shared_ptr<SecretStore> store = shell.secrets;
    std::expected<QueuedKeychainWrite, SecretError> queued =
        keychain_set_task(*store, app.keychain(), shell.account, std::move(value));
    // A refused value, such as one of 4097 bytes, has queued nothing, so the reply is given on the
    // calling thread before this returns. The notice may still be due from an earlier call.
    if (!queued) {
        give_keychain_notice(app, log, *store);
        answer(std::unexpected(std::string(secret_error_text(queued.error()))));
        return;
    }
    await_write(runtime, app, log, store, std::move(*queued), std::move(answer));
}

void secret_delete(Shell& shell, platform::App& app, platform::Log& log, Runtime& runtime,
                   SecretAnswer<void> answer) {
    const std::shared_ptr<SecretStore> store = shell.secrets;
    // The removal is queued while the arguments are evaluated, before any task is posted. Its wait
    // counts from then: with a 3000 ms timeout and 1000 ms spent reaching a pool thread, 2000 ms
    // remain.
    await_write(runtime, app, log, store,
                keychain_delete_task(*store, app.keychain(), shell.account), std::move(answer));
}

void give_keychain_notice(platform::App& app, platform::Log& log, SecretStore& store) {
    if (!store.keychain_down.load(std::memory_order_acquire)) {
        return;
    }
    // Tested after the down flag, since an exchange made while the keychain was up would use up
    // the single notice. The first caller gets false back and goes on.
    if (store.notice_given.exchange(true)) {
        return;
    }
    log.line("keychain unavailable: session kept in memory for this run");
    app.emit("shell://secret-down", "{}");
}

}  // namespace tallowin::desktop
