/*
 * Carries one answer from the calling thread to the main thread, where the WebKit reply is used.
 * resolve and reject move the reply out of reply_ into a task, so the first answer wins and a
 * later one finds null and does nothing. The destructor sends a reply that is still unanswered to
 * the main thread for release.
 */
#include "platform/linux/bridge_responder.hpp"

#include <utility>

#include "platform/linux/gobject_ptr.hpp"
#include "platform/linux/main_thread_task.hpp"

namespace tallowin::desktop::linux_platform {

// The WebKit side of one call. Released on the main thread, whichever thread let go of it last.
struct ScriptReplyResponder::Reply {
    Reply(WebKitScriptMessageReply* message_reply, JSCContext* value_context)
        : reply(webkit_script_message_reply_ref(message_reply)),
          context(g_object_ref(value_context)) {}
    ~Reply() {
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    WebKitScriptMessageReply* const reply;
    JSCContext* const context;
};

namespace {

// Null means that resolve or reject has already taken the reply, and there is nothing left to
// release.
void release_on_main_thread(std::shared_ptr<ScriptReplyResponder::Reply> reply) {
    if (reply) {
        run_on_main_thread([kept = std::move(reply)]() mutable { kept.reset(); });
    }
}

}  // namespace

ScriptReplyResponder::ScriptReplyResponder(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(std::make_shared<Reply>(reply, context)) {}

ScriptReplyResponder::~ScriptReplyResponder() {
    release_on_main_thread(std::move(reply_));
}

void ScriptReplyResponder::resolve(std::string json) {
    if (!reply_) {
        return;
    }
    run_on_main_thread([reply = std::exchange(reply_, nullptr), json = std::move(json)]() mutable {
        // The JSON goes out as a JavaScript string, not as an object: {"a":1} reaches the bridge
        // script as text, which it parses.
        GObjectPtr<JSCValue> value(jsc_value_new_string(reply->context, json.c_str()));
        webkit_script_message_reply_return_value(reply->reply, value.get());
        // Dropped inside the task, so the release does not depend on where the closure itself is
        // destroyed.
        reply.reset();
    });
}

void ScriptReplyResponder::reject(std::string error_text) {
    if (!reply_) {
        return;
    }
    run_on_main_thread(
        [reply = std::exchange(reply_, nullptr), text = std::move(error_text)]() mutable {
            webkit_script_message_reply_return_error_message(reply->reply, text.c_str());
            reply.reset();
        });
}

}  // namespace tallowin::desktop::linux_platform
