/*
 * Turns a script message posted by a page into a call that is held, refused, served here or handed
 * to the shell. An endpoint's constructor puts the scripts and the message handler on its own
 * content manager; on_message then passes each message to handle, which checks the key, reads the
 * message, asks gate_call for a verdict and acts on it. Endpoints reach the key, the manifest, the
 * command handler and the script texts through a reference to their Bridge, so the Bridge has to
 * outlive them. Until attach is called, the gate is given an empty page address.
 */
#include "platform/linux/bridge.hpp"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "platform/linux/bridge_gate.hpp"
#include "platform/linux/bridge_message.hpp"
#include "platform/linux/bridge_responder.hpp"
#include "platform/linux/bridge_scripts.hpp"
#include "tallowin/core/app_scheme.hpp"

namespace tallowin::desktop::linux_platform {

namespace {

// Bounds the replies one page can make its endpoint hold: with 64 held, the next drop makes 65 and
// the oldest is released.
constexpr std::size_t kMaxDroppedCalls = 64;

// The member `name` of a posted object; undefined when it has none.
GObjectPtr<JSCValue> member_of(JSCValue* object, const char* name) {
    // The getter hands over a new reference, which the pointer takes. Null results only when
    // `object` is not an object; a missing property comes back as a JavaScript undefined, so
    // callers have to test for both.
    return GObjectPtr<JSCValue>(
        jsc_value_is_object(object) ? jsc_value_object_get_property(object, name) : nullptr);
}

std::optional<std::string> string_member(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> member = member_of(object, name);
    // The type is tested first because jsc_value_to_string converts other values too: a number 5
    // would otherwise pass as the text "5".
    if (!member || !jsc_value_is_string(member.get())) {
        return std::nullopt;
    }
    GCharPtr text(jsc_value_to_string(member.get()));
    return std::string(text ? text.get() : "");
}

std::optional<std::string> json_member(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> member = member_of(object, name);
    if (!member || jsc_value_is_undefined(member.get())) {
        return std::nullopt;
    }
    // A value with no JSON form becomes "null", which bytes_of rejects as not a list, so the call
    // fails instead of passing for one without bytes.
    GCharPtr json(jsc_value_to_json(member.get(), 0));
    return std::string(json ? json.get() : "null");
}

struct UserScriptUnref {
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

// A null `allow_list` means pages of any address. Injection at document start lets the script run
// before the page's own scripts.
UserScriptPtr user_script(const std::string& source, WebKitUserContentInjectedFrames frames,
                          const char* const* allow_list) {
    return UserScriptPtr(webkit_user_script_new(
        source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
}

void answer(platform::CommandCall& call, const std::expected<std::string, std::string>& reply) {
    if (reply) {
        call.responder->resolve(*reply);
    } else {
        call.responder->reject(reply.error());
    }
}

}  // namespace

// bridge_script_ is built from the member key_, since the parameter has been moved from by then.
// This relies on key_ being declared before bridge_script_ in the class.
Bridge::Bridge(const manifest::HostingManifest& manifest, platform::Log& log, platform::App& app,
               InvokeKey key, CommandHandler handler)
    : manifest_(manifest),
      log_(log),
      app_(app),
      key_(std::move(key)),
      handler_(std::move(handler)),
      bridge_script_(bridge_script(key_)),
      guard_script_(frame_guard_script()) {}

std::unique_ptr<BridgeEndpoint> Bridge::open_endpoint(std::string label) {
    // The endpoint's constructor is private, which std::make_unique could not call; Bridge can as
    // a friend.
    return std::unique_ptr<BridgeEndpoint>(new BridgeEndpoint(*this, std::move(label)));
}

BridgeEndpoint::BridgeEndpoint(Bridge& bridge, std::string label)
    : bridge_(bridge), label_(std::move(label)), manager_(webkit_user_content_manager_new()) {
    const std::string own_pages = fmt::format("{}/*", core::kAppOrigin);
    const char* const allow_list[] = {own_pages.c_str(), nullptr};
    // The bridge comes first, so it has taken the handler before anything else runs.
    auto bridge_script =
        user_script(bridge.bridge_script_, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, allow_list);
    // No allow list here: the guard has to reach frames of any origin, and its script returns at
    // once in the top frame.
    auto guard_script =
        user_script(bridge.guard_script_, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, nullptr);
    webkit_user_content_manager_add_script(manager_.get(), bridge_script.get());
    webkit_user_content_manager_add_script(manager_.get(), guard_script.get());
    const std::string handler(kBridgeHandlerName);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        manager_.get(), handler.c_str(), nullptr);
    // The signal detail limits the callback to messages for this handler name. `this` is passed
    // without any ownership, which is why the destructor disconnects it.
    g_signal_connect(manager_.get(), ("script-message-with-reply-received::" + handler).c_str(),
                     G_CALLBACK(on_message), this);
}

BridgeEndpoint::~BridgeEndpoint() {
    // The view may hold its own reference to the manager and keep it alive longer than the
    // endpoint; a message arriving then would call on_message with a dangling pointer.
    g_signal_handlers_disconnect_by_data(manager_.get(), this);
}

void BridgeEndpoint::page_replaced() {
    // The script of a new page numbers its listeners from 1 again, so ids left from the old page
    // would be mistaken for the new page's.
    listeners_.clear();
    dropped_.clear();
}

gboolean BridgeEndpoint::on_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self) {
    static_cast<BridgeEndpoint*>(self)->handle(value, reply);
    // TRUE tells WebKit that the message is taken and that the reply may come later, through a
    // reference held by the responder or by dropped_.
    return TRUE;
}

void BridgeEndpoint::drop(WebKitScriptMessageReply* reply) {
    bridge_.log_.line("bridge call dropped: missing or wrong invoke key");
    dropped_.emplace_back(webkit_script_message_reply_ref(reply));
    if (dropped_.size() > kMaxDroppedCalls) {
        dropped_.pop_front();
    }
}

void BridgeEndpoint::handle(JSCValue* value, WebKitScriptMessageReply* reply) {
    const auto key = string_member(value, "key");
    const bool key_matches = key && bridge_.key_.matches(*key);
    // Nothing of a call without the key is read beyond the key itself.
    auto message =
        key_matches
            ? read_bridge_message({string_member(value, "cmd"), string_member(value, "args"),
                                   json_member(value, "bytes")})
            : read_bridge_message({});
    const char* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
    // A message with the right key but a bad shape goes to the gate with an empty command; unless
    // it is dropped, it is answered below with the reading error, whatever the verdict.
    const GateVerdict verdict = gate_call(
        bridge_.manifest_,
        {key_matches, label_, uri ? uri : "", message ? std::string_view(message->command) : ""});
    if (verdict == GateVerdict::Drop) {
        drop(reply);
        return;
    }

    auto responder = std::make_unique<ScriptReplyResponder>(reply, jsc_value_get_context(value));
    if (!message) {
        responder->reject(message.error().text);
        return;
    }
    platform::CommandCall call{std::move(message->command), std::move(message->payload),
                               std::move(responder)};
    if (verdict == GateVerdict::Refuse) {
        call.responder->reject(gate_refusal(call.name));
    } else if (verdict == GateVerdict::Listen) {
        answer(call, listeners_.listen(call));
    } else if (verdict == GateVerdict::Unlisten) {
        answer(call, listeners_.unlisten(call));
    } else {
        // The handler may move the responder out of `call` to answer later. "Not found" is
        // therefore sent only if the handler declined, or is empty, and the responder is still
        // here.
        const bool handled = bridge_.handler_ && bridge_.handler_(bridge_.app_, call);
        if (!handled && call.responder) {
            call.responder->reject(fmt::format("Command {} not found", call.name));
        }
    }
}

}  // namespace tallowin::desktop::linux_platform
