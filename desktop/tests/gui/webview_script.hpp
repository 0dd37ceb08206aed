#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>
#include <string>

#include "main_context_pump.hpp"
#include "platform/linux/gobject_ptr.hpp"

// Scripts a test runs in a view's main frame, waiting for the answer by running the default
// main context; scripts the test evaluates are not subject to the page's policy. Every wait
// is bounded.
namespace tallowin::desktop::linux_platform::testing {

inline constexpr std::chrono::seconds kScriptDeadline{10};

namespace detail {

struct ScriptOutcome {
    bool done = false;
    std::optional<std::string> text;
};

inline void keep_text(JSCValue* value, ScriptOutcome& out) {
    out.done = true;
    if (value != nullptr) {
        GCharPtr text(jsc_value_to_string(value));
        out.text = text.get();
        g_object_unref(value);
    }
}

}  // namespace detail

// JSON.stringify of `expression`, or nothing when it threw.
inline std::optional<std::string> evaluate_json(WebKitWebView* view,
                                                const std::string& expression) {
    detail::ScriptOutcome outcome;
    const std::string script = "JSON.stringify(" + expression + ")";
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            detail::keep_text(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, nullptr),
                              *static_cast<detail::ScriptOutcome*>(data));
        },
        &outcome);
    pump_until([&] { return outcome.done; }, kScriptDeadline);
    return outcome.text;
}

// Runs `body` as the body of an async function and answers JSON.stringify of what it returns,
// once its promise settled; nothing when it rejected or did not settle in time.
inline std::optional<std::string> await_json(WebKitWebView* view, const std::string& body) {
    detail::ScriptOutcome outcome;
    const std::string script =
        "return (async () => { " + body + " })().then(value => JSON.stringify(value));";
    webkit_web_view_call_async_javascript_function(
        view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            detail::keep_text(webkit_web_view_call_async_javascript_function_finish(
                                  WEBKIT_WEB_VIEW(source), result, nullptr),
                              *static_cast<detail::ScriptOutcome*>(data));
        },
        &outcome);
    pump_until([&] { return outcome.done; }, kScriptDeadline);
    return outcome.text;
}

// Evaluates `expression` until it gives `expected`; the last value otherwise.
inline std::optional<std::string> evaluate_until(WebKitWebView* view, const std::string& expression,
                                                 const std::string& expected) {
    std::optional<std::string> last;
    pump_until(
        [&] {
            last = evaluate_json(view, expression);
            return last == expected;
        },
        kScriptDeadline);
    return last;
}

}  // namespace tallowin::desktop::linux_platform::testing
