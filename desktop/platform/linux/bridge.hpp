#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "manifest/hosting_manifest.hpp"
#include "platform/linux/bridge_invoke_key.hpp"
#include "platform/linux/bridge_page_listeners.hpp"
#include "platform/linux/gobject_ptr.hpp"
#include "platform/platform.hpp"

// The command bridge between the application's pages and the shell. Every view gets its own
// endpoint: a user content manager with the bridge script (top frame of the application's own
// origin), the frame guard (every other frame) and the script-message handler with reply that
// the bridge script posts to. Each call passes the gate (bridge_gate.hpp): a call without the
// invoke key is dropped unanswered with one log line; a refused one is answered "Command {} not
// allowed by ACL"; "plugin:event|listen" and "plugin:event|unlisten" are served here; the rest
// goes to the shell's command handler, and a name it does not take is answered
// "Command {} not found".
//
// Threads: main thread only. The answers may come from any thread (bridge_responder.hpp).
namespace tallowin::desktop::linux_platform {

// The shell's handler of the calls that passed the gate (AppCallbacks::invoke_handler).
using CommandHandler = std::function<bool(platform::App&, platform::CommandCall&)>;

class BridgeEndpoint;

class Bridge {
  public:
    // `manifest`, `log` and `app` must outlive the bridge and its endpoints.
    Bridge(const manifest::HostingManifest& manifest, platform::Log& log, platform::App& app,
           InvokeKey key, CommandHandler handler);

    // The bridge of a new view of the window labelled `label`.
    std::unique_ptr<BridgeEndpoint> open_endpoint(std::string label);

  private:
    friend class BridgeEndpoint;

    const manifest::HostingManifest& manifest_;
    platform::Log& log_;
    platform::App& app_;
    const InvokeKey key_;
    const CommandHandler handler_;
    const std::string bridge_script_;
    const std::string guard_script_;
};

class BridgeEndpoint {
  public:
    ~BridgeEndpoint();
    BridgeEndpoint(const BridgeEndpoint&) = delete;
    BridgeEndpoint& operator=(const BridgeEndpoint&) = delete;

    // For the view's construction property "user-content-manager".
    WebKitUserContentManager* content_manager() const { return manager_.get(); }
    // The view built with content_manager(); the gate checks the address it shows.
    void attach(WebKitWebView* view) { view_ = view; }
    // The view committed a new document: the old page's listeners and the calls it had
    // waiting unanswered are gone.
    void page_replaced();

    const PageListeners& listeners() const { return listeners_; }

  private:
    friend class Bridge;
    BridgeEndpoint(Bridge& bridge, std::string label);

    struct ReplyUnref {
        void operator()(WebKitScriptMessageReply* reply) const {
            webkit_script_message_reply_unref(reply);
        }
    };
    using HeldReply = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

    static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self);
    void handle(JSCValue* value, WebKitScriptMessageReply* reply);
    void drop(WebKitScriptMessageReply* reply);

    Bridge& bridge_;
    const std::string label_;
    GObjectPtr<WebKitUserContentManager> manager_;
    WebKitWebView* view_ = nullptr;
    PageListeners listeners_;
    // Dropped calls stay unanswered while their page lives (WebKit would answer a released
    // reply with `undefined`); only the newest ones are kept.
    std::deque<HeldReply> dropped_;
};

}  // namespace tallowin::desktop::linux_platform
