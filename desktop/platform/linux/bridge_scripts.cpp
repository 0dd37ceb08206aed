/*
 * Produces the two JavaScript texts that endpoints inject. bridge_script fills the template's
 * markers with string literals; the resulting closure posts calls and parses the text replies, so
 * its message members have to agree with what the endpoint reads and its listen and unlisten
 * arguments with PageListeners. In the page, listen stores the handler before posting its id and
 * removes it if the call fails, while deliver skips ids that are gone or belong to another event.
 * The guard text has no markers and is returned unchanged.
 */
#include "platform/linux/bridge_scripts.hpp"

#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

namespace tallowin::desktop::linux_platform {

namespace {

// Everything the closure needs is taken when the script starts, before the page's own scripts
// can replace a built-in. The key is handed only to the captured postMessage.
constexpr std::string_view kBridgeTemplate = R"js((function () {
  "use strict";
  const key = @KEY@;
  const channel = window.webkit.messageHandlers[@HANDLER@];
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const freeze = Object.freeze;
  const defineProperty = Object.defineProperty;
  const isView = ArrayBuffer.isView;
  const NativeArrayBuffer = ArrayBuffer;
  const NativeUint8Array = Uint8Array;
  const arrayFrom = Array.from;
  const NativeError = Error;
  const NativeString = String;
  const schedule = setTimeout;
  const listeners = new Map();
  let nextListenerId = 1;

  function message(command, args) {
    if (args instanceof NativeArrayBuffer) {
      return { key, cmd: command, bytes: arrayFrom(new NativeUint8Array(args)) };
    }
    if (isView(args)) {
      const view = new NativeUint8Array(args.buffer, args.byteOffset, args.byteLength);
      return { key, cmd: command, bytes: arrayFrom(view) };
    }
    return { key, cmd: command, args: stringify(args === undefined || args === null ? {} : args) };
  }

  function errorText(error) {
    return error instanceof NativeError ? error.message : NativeString(error);
  }

  async function invoke(command, args) {
    try {
      const reply = await post(message(command, args));
      return typeof reply === "string" ? parse(reply) : undefined;
    } catch (error) {
      throw errorText(error);
    }
  }

  function unlisten(event, id) {
    listeners.delete(id);
    return invoke(@UNLISTEN@, { event, eventId: id });
  }

  async function listen(event, handler) {
    if (typeof handler !== "function") {
      throw "listen: the handler is not a function";
    }
    const id = nextListenerId++;
    listeners.set(id, { event, handler });
    try {
      await invoke(@LISTEN@, { event, handler: id });
    } catch (error) {
      listeners.delete(id);
      throw error;
    }
    return () => unlisten(event, id);
  }

  function deliver(event, ids, payloadText) {
    for (const id of ids) {
      const entry = listeners.get(id);
      if (entry === undefined || entry.event !== event) {
        continue;
      }
      const handler = entry.handler;
      try {
        handler({ event, id, payload: parse(payloadText) });
      } catch (error) {
        schedule(() => { throw error; });
      }
    }
  }

  defineProperty(window, @GLOBAL@, { value: freeze({ invoke, listen }), enumerable: true });
  defineProperty(window, @EVENTS@, { value: freeze(deliver) });
})();
)js";

// The handlers are reached through the `messageHandlers` getter of the frame's webkit
// namespace. The namespace itself cannot be replaced (a non-configurable property of the
// window), but the getter can, for good. Frames that a frame creates get the guard too.
constexpr std::string_view kGuardScript = R"js((function () {
  "use strict";
  if (window === window.top || window.webkit === undefined) {
    return;
  }
  const none = Object.freeze(Object.create(null));
  Object.defineProperty(Object.getPrototypeOf(window.webkit), "messageHandlers", {
    get: function () { return none; },
    enumerable: true,
    configurable: false,
  });
})();
)js";

std::string literal(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', true);
}

// Replaces each marker wherever it occurs, one pair after another over the whole text. A value
// must therefore not contain the marker of a later pair, or that part of it would be replaced too.
std::string fill(std::string_view pattern,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out(pattern);
    for (const auto& [marker, value] : values) {
        // The search resumes behind the inserted value, so a value containing its own marker
        // cannot loop forever. For example, "@KEY@" found at offset 10 and replaced by a literal
        // of 22 characters continues at offset 32.
        for (std::size_t at = out.find(marker); at != std::string::npos;
             at = out.find(marker, at + value.size())) {
            out.replace(at, marker.size(), value);
        }
    }
    return out;
}

}  // namespace

// The result contains the key in plain text, so it needs the same care as the key itself. The
// handler and command names come from the same constants that the endpoint registers and the gate
// compares, which keeps both sides in step.
std::string bridge_script(const InvokeKey& key) {
    return fill(kBridgeTemplate, {{"@KEY@", literal(key.text())},
                                  {"@HANDLER@", literal(kBridgeHandlerName)},
                                  {"@LISTEN@", literal(kListenCommand)},
                                  {"@UNLISTEN@", literal(kUnlistenCommand)},
                                  {"@GLOBAL@", literal(kShellGlobal)},
                                  {"@EVENTS@", literal(kShellEventsGlobal)}});
}

// Meant for injection into all frames: the script leaves the top frame alone, so the bridge there
// keeps its handler.
std::string frame_guard_script() {
    return std::string(kGuardScript);
}

}  // namespace tallowin::desktop::linux_platform
