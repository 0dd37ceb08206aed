/*
 * Routes a page command by name to its body and sees to the reply. `invoke_handler` looks the name
 * up in a constant table, whose row says whether the body runs at once on the calling thread or as
 * a task of the runtime. Bodies with an immediate result return a Reply that `answered` delivers;
 * the keychain bodies hand the responder to a callback that answers later. Argument errors are
 * returned to the page before the command has any effect.
 */
#include "dispatcher.hpp"

#include <algorithm>
#include <array>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "command_args.hpp"
#include "crash_take.hpp"
#include "external_links.hpp"
#include "notify.hpp"
#include "replies.hpp"
#include "secret_commands.hpp"
#include "shell_commands.hpp"

namespace tallowin::desktop {

namespace {

using Reply = std::expected<std::string, std::string>;

// The value side is already JSON text, while the error side is plain text. This consumes the
// responder's one permitted answer, so a caller must not answer again.
void answer(platform::Responder& responder, Reply reply) {
    if (reply) {
        responder.resolve(std::move(*reply));
    } else {
        responder.reject(std::move(reply.error()));
    }
}

// For commands that report only success or failure: success becomes the JSON null reply, and the
// error text passes through unchanged.
Reply null_reply(const std::expected<void, std::string>& done) {
    if (!done) {
        return std::unexpected(done.error());
    }
    return std::string(kNullReply);
}

// ---- The bodies, each with its argument reading ---------------------------------------------

Reply run_badge_set(const ShellContext& context, platform::CommandCall& call) {
    const auto count = CommandArgs(call).u32("count");
    if (!count) {
        return std::unexpected(count.error());
    }
    badge_set(context, *count);
    return std::string(kNullReply);
}

Reply run_crash_take(const ShellContext& context, platform::CommandCall&) {
    return write_crash_records(crash_take(context.shell, context.log));
}

Reply run_notify_show(const ShellContext& context, platform::CommandCall& call) {
    // One instance serves all four reads, so the payload is parsed once. The first argument that
    // fails, in the order title, body, link, tag, decides the error, and no notification is
    // requested.
    const CommandArgs args(call);
    auto title = args.string("title");
    if (!title) {
        return std::unexpected(title.error());
    }
    auto body = args.string("body");
    if (!body) {
        return std::unexpected(body.error());
    }
    auto link = args.optional_string("link");
    if (!link) {
        return std::unexpected(link.error());
    }
    auto tag = args.optional_string("tag");
    if (!tag) {
        return std::unexpected(tag.error());
    }
    const NotifyRequest request{std::move(*title), std::move(*body), std::move(*link),
                                std::move(*tag)};
    return write_json_bool(notify_show(context, request));
}

Reply run_open_external(const ShellContext& context, platform::CommandCall& call) {
    const auto url = CommandArgs(call).string("url");
    if (!url) {
        return std::unexpected(url.error());
    }
    return null_reply(open_external_url(context, *url));
}

// The answer of a call that comes later, from a worker task that owns the responder.
std::function<void(Reply)> answer_later(platform::CommandCall& call) {
    // std::function needs a copyable callable, which a unique_ptr capture would prevent, so
    // ownership moves into a shared_ptr. Afterwards `call.responder` is null: whoever calls this
    // must answer through the returned function and no longer through the call.
    std::shared_ptr<platform::Responder> responder(std::move(call.responder));
    return [responder](Reply reply) { answer(*responder, std::move(reply)); };
}

void run_secret_get(const ShellContext& context, const UpdateInstaller&,
                    platform::CommandCall& call) {
    secret_get(context.shell, context.app, context.log, context.runtime,
               [answer = answer_later(call)](
                   std::expected<std::optional<std::string>, std::string> secret) {
                   // Three outcomes: a failed read rejects, a stored secret resolves as a quoted
                   // JSON string, and no stored item resolves as null. An empty secret therefore
                   // stays distinct from a missing one.
                   if (!secret) {
                       answer(std::unexpected(std::move(secret.error())));
                   } else {
                       answer(*secret ? write_json_string(**secret) : std::string(kNullReply));
                   }
               });
}

void run_secret_set(const ShellContext& context, const UpdateInstaller&,
                    platform::CommandCall& call) {
    auto value = CommandArgs(call).string("value");
    if (!value) {
        // The responder is still in the call at this point, since `answer_later` takes it only
        // once the argument has been read.
        answer(*call.responder, std::unexpected(value.error()));
        return;
    }
    secret_set(context.shell, context.app, context.log, context.runtime, std::move(*value),
               [answer = answer_later(call)](const std::expected<void, std::string>& stored) {
                   answer(null_reply(stored));
               });
}

void run_secret_delete(const ShellContext& context, const UpdateInstaller&,
                       platform::CommandCall& call) {
    secret_delete(context.shell, context.app, context.log, context.runtime,
                  [answer = answer_later(call)](const std::expected<void, std::string>& deleted) {
                      answer(null_reply(deleted));
                  });
}

// ---- The table ----------------------------------------------------------------------------

// The keychain commands run in the order the page sent them: a sign-out's delete sent while
// a store still waits for the keychain must reach the keychain after that store.
enum class Runs { MainThread, Task, TaskInOrder };

// Every body answers through the call itself: `update_apply` answers only on failure.
using CommandBody = void (*)(const ShellContext&, const UpdateInstaller&, platform::CommandCall&);

// Taking the body as a template argument makes each instantiation a plain function with the
// CommandBody signature, so the table can stay constexpr and needs no captured state.
template <Reply (*Body)(const ShellContext&, platform::CommandCall&)>
void answered(const ShellContext& context, const UpdateInstaller&, platform::CommandCall& call) {
    answer(*call.responder, Body(context, call));
}

// The serializer receives the responder itself and no Reply comes back, so this body has the
// table's signature directly and is not wrapped in `answered`.
void run_shell_config(const ShellContext& context, const UpdateInstaller&,
                      platform::CommandCall& call) {
    serialize_shell_config(shell_config(context.shell), *call.responder);
}

void run_shell_ready(const ShellContext& context, const UpdateInstaller&,
                     platform::CommandCall& call) {
    serialize_ready_reply(shell_ready(context), *call.responder);
}

// A successful installation restarts the application: the call is left unanswered.
void run_update_apply(const ShellContext& context, const UpdateInstaller& installer,
                      platform::CommandCall& call) {
    if (const auto applied = update_apply(context.shell, context.app, installer); !applied) {
        call.responder->reject(applied.error());
    }
}

struct CommandEntry {
    std::string_view name;
    Runs runs;
    CommandBody body;
};

// The size must match the rows. One row too many does not compile, but a size too large would add
// a row with an empty name and a null body, which a call with an empty name would find.
constexpr std::array<CommandEntry, 10> kCommands{{
    {"badge_set", Runs::MainThread, answered<run_badge_set>},
    {"secret_get", Runs::TaskInOrder, run_secret_get},
    {"secret_set", Runs::TaskInOrder, run_secret_set},
    {"crash_take", Runs::MainThread, answered<run_crash_take>},
    {"shell_ready", Runs::MainThread, run_shell_ready},
    {"notify_show", Runs::MainThread, answered<run_notify_show>},
    {"shell_config", Runs::MainThread, run_shell_config},
    {"update_apply", Runs::Task, run_update_apply},
    {"secret_delete", Runs::TaskInOrder, run_secret_delete},
    {"open_external", Runs::MainThread, answered<run_open_external>},
}};

// Exact match: equal length, then equal bytes (what string_view equality compares).
const CommandEntry* find_command(std::string_view name) {
    // The result points into the constant table, so it stays valid for the whole run.
    const auto found = std::ranges::find_if(
        kCommands, [name](const CommandEntry& entry) { return entry.name == name; });
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace

bool invoke_handler(const ShellContext& context,
                    const std::shared_ptr<const UpdateInstaller>& installer,
                    platform::CommandCall& call) {
    const CommandEntry* entry = find_command(call.name);
    // False must leave the call untouched, responder included, because the platform still has to
    // answer it. True means the command was accepted, even if its body then rejects it.
    if (entry == nullptr) {
        return false;
    }
    if (entry->runs == Runs::MainThread) {
        entry->body(context, *installer, call);
        return true;
    }
    // The runtime's tasks are copyable functions, so the move-only call travels behind a
    // shared pointer that only the task holds.
    auto moved = std::make_shared<platform::CommandCall>(std::move(call));
    // Everything is captured by value because the task may run after this function has returned
    // and the caller's context is gone. The shared installer pointer keeps the installer alive
    // until then. The body is taken from the table row, as `call` has been moved from.
    auto task = [context, installer, moved, body = entry->body] {
        body(context, *installer, *moved);
    };
    if (entry->runs == Runs::TaskInOrder) {
        context.runtime.spawn_in_order(std::move(task));
    } else {
        context.runtime.spawn(std::move(task));
    }
    return true;
}

}  // namespace tallowin::desktop
