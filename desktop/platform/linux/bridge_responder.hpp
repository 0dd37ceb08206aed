#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/platform.hpp"

// Answers one bridge call through the WebKit reply of its script message: the JSON text of
// the reply value, which the bridge script parses (so the page sees the keys in the shell's
// order), or an error text with which the page's promise is rejected.
//
// Threads: `resolve`, `reject` and the destructor may run on any thread; the reply itself is
// touched on the main thread only. A responder destroyed unanswered lets WebKit answer the
// page with `undefined`.
namespace tallowin::desktop::linux_platform {

class ScriptReplyResponder final : public platform::Responder {
  public:
    // Takes its own references of `reply` and of `context`, in which reply values are made.
    ScriptReplyResponder(WebKitScriptMessageReply* reply, JSCContext* context);
    ~ScriptReplyResponder() override;
    ScriptReplyResponder(const ScriptReplyResponder&) = delete;
    ScriptReplyResponder& operator=(const ScriptReplyResponder&) = delete;

    void resolve(std::string json) override;
    void reject(std::string error_text) override;

    struct Reply;

  private:
    std::shared_ptr<Reply> reply_;
};

}  // namespace tallowin::desktop::linux_platform
